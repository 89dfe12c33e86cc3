#include "app/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Dump.h"
#include "game/MatchHooks.h"
#include "platform/app/Input.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {
namespace {

bool toInt(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool toFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Whole-number arguments (scene indices, frame counts, pointers) fit an int, and are read without going
// through a float, which cannot hold every one of them.
bool toCount(const std::string& s, int& out) {
    long l = 0;
    if (!toInt(s, l) || l < 0 || l > INT32_MAX) return false;
    out = static_cast<int>(l);
    return true;
}

// Coordinates, velocities and slider values are finite: "nan" and "inf" would reach the physics and the UI.
bool toFiniteFloat(const std::string& s, float& out) { return toFloat(s, out) && std::isfinite(out); }

// "a, b or c" from the names of every key scripts know.
std::string keyNames() {
    std::string names;
    const auto count = static_cast<std::size_t>(Key::Count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " or " : ", ";
        names += keyName(static_cast<Key>(i));
    }
    return names;
}

// What a command's arguments are. Every kind is checked before the script runs, so the commands read them
// back without failing.
enum class ArgKind { None, Count, Number, Text, SettingType, KeyName };

struct ArgSpec {
    ArgKind kind = ArgKind::None;
    const char* label = "";  // as the documentation names it
};

constexpr ArgSpec kArgIndex{ArgKind::Count, "INDEX"};
constexpr ArgSpec kArgFrames{ArgKind::Count, "FRAMES"};
constexpr ArgSpec kArgPointer{ArgKind::Count, "POINTER"};
constexpr ArgSpec kArgX{ArgKind::Number, "X"}, kArgY{ArgKind::Number, "Y"};
constexpr ArgSpec kArgVX{ArgKind::Number, "VX"}, kArgVY{ArgKind::Number, "VY"};
constexpr ArgSpec kArgValue{ArgKind::Number, "VALUE"};
constexpr ArgSpec kArgPath{ArgKind::Text, "PATH"};
constexpr ArgSpec kArgText{ArgKind::Text, "TEXT"};
constexpr ArgSpec kArgFile{ArgKind::Text, "FILE"};
constexpr ArgSpec kArgSettingType{ArgKind::SettingType, "int/float/string"};
constexpr ArgSpec kArgSettingKey{ArgKind::Text, "KEY"};
constexpr ArgSpec kArgSettingValue{ArgKind::Text, "VALUE"};
constexpr ArgSpec kArgKey{ArgKind::KeyName, "NAME"};

// Why an argument of this kind is not one ("" when it is).
std::string wrongArgument(ArgKind kind, const std::string& word) {
    int n;
    float f;
    Key k;
    switch (kind) {
        case ArgKind::Count: return toCount(word, n) ? "" : "a whole number from 0 to 2147483647";
        case ArgKind::Number: return toFiniteFloat(word, f) ? "" : "a finite number";
        case ArgKind::SettingType:
            return word == "int" || word == "float" || word == "string" ? "" : "int, float or string";
        case ArgKind::KeyName: return keyFromName(word, k) ? "" : "a key: " + keyNames();
        case ArgKind::None:
        case ArgKind::Text: break;
    }
    return "";
}

// A running script as its commands see it.
struct ScriptRun {
    const ScriptHost& host;
    const Script& script;
    const ScriptLine* line = nullptr;
    std::string message;  // why the line failed
    bool quit = false;

    // Whether a screenshot line (or the screenshot at the run's end) comes after this line and before the next
    // wait: then the last frame this line runs may be the one it writes.
    bool screenshotAhead() const {
        for (const ScriptLine* next = line + 1; next != script.lines.data() + script.lines.size(); ++next) {
            if (next->command == ScriptCommand::Screenshot) return true;
            if (next->command == ScriptCommand::Wait) return false;
            if (next->command == ScriptCommand::Quit) break;
        }
        return host.screenshotAtEnd;
    }

    const std::string& arg(std::size_t i) const { return line->args[i]; }
    int count(std::size_t i) const {
        int n = 0;
        toCount(arg(i), n);
        return n;
    }
    float number(std::size_t i) const {
        float f = 0;
        toFloat(arg(i), f);
        return f;
    }
    Key key(std::size_t i) const {
        Key k = Key::Back;
        keyFromName(arg(i), k);
        return k;
    }
    Vec2 point(std::size_t i) const { return {number(i), number(i + 1)}; }
    SceneObject* findActive(const std::string& path) const {
        Scene* scene = engine().scene();
        return scene ? scene->find(path) : nullptr;
    }
    bool fail(std::string why) {
        message = std::move(why);
        return false;
    }
    // Pointer 0 down, one frame, up, one frame.
    void tapAt(Vec2 p) const {
        input().queuePointer(0, p, true);
        host.frame();
        input().queuePointer(0, p, false);
        host.frame();
    }
    // Taps where the button shows, turned with its parents.
    bool tapButton(SceneObject& target) {
        auto* rect = target.getComponent<UiRect>();
        if (!rect) return fail("the button \"" + target.path() + "\" has no rectangle on the canvas");
        tapAt(rect->seenCentre());
        return true;
    }
};

// The checks a command makes beyond its arguments' kinds: "" when the line holds, else what is wrong.
using LineCheck = std::string (*)(const std::vector<std::string>& args);
// Does the command; false when the line fails, with the reason in ScriptRun::message.
using CommandAction = bool (*)(ScriptRun& run);

struct CommandEntry {
    ScriptCommand command;
    const char* name;
    std::array<ArgSpec, 4> params;  // those in use first, the rest ArgKind::None
    LineCheck check;                // nullptr: the arguments' kinds say it all
    CommandAction run;
};

// The store keeps 32-bit ints and finite floats only.
std::string checkSetting(const std::vector<std::string>& a) {
    long l;
    float f;
    if (a[0] == "int" && (!toInt(a[2], l) || l < INT32_MIN || l > INT32_MAX))
        return "\"" + a[2] + "\" is not an int from -2147483648 to 2147483647";
    if (a[0] == "float" && !toFiniteFloat(a[2], f)) return "\"" + a[2] + "\" is not a finite float";
    return "";
}

bool clickButtonWithText(ScriptRun& r) {
    Scene* scene = engine().scene();
    auto found = scene ? buttonsWithText(*scene, r.arg(0)) : std::vector<SceneObject*>{};
    if (found.empty()) return r.fail("no active button reads \"" + r.arg(0) + "\"");
    if (found.size() > 1) return r.fail(std::to_string(found.size()) + " buttons read \"" + r.arg(0) + "\"");
    return r.tapButton(*found.front());
}

bool placeBall(ScriptRun& r) {
    // The ball of whichever match scene runs.
    Scene* scene = engine().scene();
    const MatchHooks* match = scene ? scene->findSystem<MatchHooks>() : nullptr;
    RigidBody* ball = match && match->ball ? match->ball() : nullptr;
    if (!ball) return r.fail("no ball in play to place");
    ball->setPosition(r.point(0));
    ball->setVelocity(r.point(2));
    return true;
}

// A label may show text typed from a script, which need not be valid UTF-8: such bytes print as U+FFFD.
void printJson(const ScriptRun& r, const nlohmann::json& j) {
    r.host.output(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

using C = ScriptCommand;  // short for the table's rows

// Every command a script may use, in the order of ScriptCommand.
constexpr std::array<CommandEntry, kScriptCommandCount> kCommands = {{
    {C::Scene, "scene", {kArgIndex}, nullptr,
     [](ScriptRun& r) {
         const int index = r.count(0);
         if (!engine().hasScene(index)) return r.fail("no scene with build index " + r.arg(0));
         if (r.host.sceneLoad) r.host.sceneLoad(index);
         engine().loadSceneNow(index);
         return true;
     }},
    {C::Wait, "wait", {kArgFrames}, nullptr,
     [](ScriptRun& r) {
         // Reading a frame back costs more than drawing it, so a long wait keeps only the frame that a
         // screenshot after it writes. Other lines run a frame or two and keep theirs.
         const bool keepLast = r.screenshotAhead();
         for (int i = 0, frames = r.count(0); i < frames; ++i) {
             if (r.host.keepFrames) r.host.keepFrames(keepLast && i == frames - 1);
             r.host.frame();
         }
         if (r.host.keepFrames) r.host.keepFrames(true);
         return true;
     }},
    {C::Press, "press", {kArgPointer, kArgX, kArgY}, nullptr,
     [](ScriptRun& r) {
         input().queuePointer(r.count(0), r.point(1), true);
         return true;
     }},
    {C::Release, "release", {kArgPointer, kArgX, kArgY}, nullptr,
     [](ScriptRun& r) {
         input().queuePointer(r.count(0), r.point(1), false);
         return true;
     }},
    {C::Tap, "tap", {kArgX, kArgY}, nullptr,
     [](ScriptRun& r) {
         r.tapAt(r.point(0));
         return true;
     }},
    {C::Click, "click", {kArgPath}, nullptr,
     [](ScriptRun& r) {
         SceneObject* target = r.findActive(r.arg(0));
         if (!target || !target->getComponent<Button>())
             return r.fail("no active button at \"" + r.arg(0) + "\"");
         return r.tapButton(*target);
     }},
    {C::ClickText, "click-text", {kArgText}, nullptr, clickButtonWithText},
    {C::Key, "key", {kArgKey}, nullptr,
     [](ScriptRun& r) {
         input().queueKey(r.key(0), true);
         input().queueKey(r.key(0), false);
         return true;
     }},
    {C::KeyDown, "key-down", {kArgKey}, nullptr,
     [](ScriptRun& r) {
         input().queueKey(r.key(0), true);
         return true;
     }},
    {C::KeyUp, "key-up", {kArgKey}, nullptr,
     [](ScriptRun& r) {
         input().queueKey(r.key(0), false);
         return true;
     }},
    {C::Move, "move", {kArgPointer, kArgX, kArgY}, nullptr,
     [](ScriptRun& r) {
         input().queuePointerMove(r.count(0), r.point(1));
         return true;
     }},
    {C::Type, "type", {kArgText}, nullptr,
     [](ScriptRun& r) {
         input().queueText(r.arg(0));
         return true;
     }},
    {C::Slider, "slider", {kArgPath, kArgValue}, nullptr,
     [](ScriptRun& r) {
         SceneObject* o = r.findActive(r.arg(0));
         Slider* s = o ? o->getComponent<Slider>() : nullptr;
         if (!s) return r.fail("no active slider at \"" + r.arg(0) + "\"");
         s->setValue(r.number(1));
         return true;
     }},
    {C::Toggle, "toggle", {kArgPath}, nullptr,
     [](ScriptRun& r) {
         SceneObject* o = r.findActive(r.arg(0));
         Toggle* t = o ? o->getComponent<Toggle>() : nullptr;
         if (!t) return r.fail("no active toggle at \"" + r.arg(0) + "\"");
         t->setIsOn(!t->isOn());
         return true;
     }},
    {C::SetSetting, "set-setting", {kArgSettingType, kArgSettingKey, kArgSettingValue}, checkSetting,
     [](ScriptRun& r) {
         long l = 0;
         if (r.arg(0) == "int" && toInt(r.arg(2), l))
             settingsStore().setInt(r.arg(1), static_cast<std::int32_t>(l));
         else if (r.arg(0) == "float") settingsStore().setFloat(r.arg(1), r.number(2));
         else settingsStore().setString(r.arg(1), r.arg(2));
         settingsStore().save();
         return true;
     }},
    {C::DeleteSetting, "delete-setting", {kArgSettingKey}, nullptr,
     [](ScriptRun& r) {
         settingsStore().deleteKey(r.arg(0));
         settingsStore().save();
         return true;
     }},
    {C::PlaceBall, "place-ball", {kArgX, kArgY, kArgVX, kArgVY}, nullptr, placeBall},
    {C::AppPause, "app-pause", {}, nullptr,
     [](ScriptRun&) {
         engine().notifyAppPaused(true);
         return true;
     }},
    {C::AppResume, "app-resume", {}, nullptr,
     [](ScriptRun&) {
         engine().notifyAppPaused(false);
         return true;
     }},
    {C::Dump, "dump", {}, nullptr,
     [](ScriptRun& r) {
         printJson(r, dumpState());
         return true;
     }},
    {C::Tree, "tree", {}, nullptr,
     [](ScriptRun& r) {
         for (auto& j : dumpTree()) printJson(r, j);
         return true;
     }},
    {C::Screenshot, "screenshot", {kArgFile}, nullptr,
     [](ScriptRun& r) {
         std::string why = "no frame to write";
         if (!r.host.screenshot || !r.host.screenshot(r.arg(0), why)) return r.fail("screenshot: " + why);
         return true;
     }},
    {C::Quit, "quit", {}, nullptr,
     [](ScriptRun& r) {
         r.quit = true;
         return true;
     }},
}};

constexpr std::size_t paramCount(const CommandEntry& c) {
    std::size_t n = 0;
    while (n < c.params.size() && c.params[n].kind != ArgKind::None) ++n;
    return n;
}

// Each entry sits at its command's place, has a name and a way to run, takes its parameters first, and no
// two entries share a name.
consteval bool wellFormed() {
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const CommandEntry& c = kCommands[i];
        if (static_cast<std::size_t>(c.command) != i || !c.name || !*c.name || !c.run) return false;
        for (std::size_t p = paramCount(c); p < c.params.size(); ++p)
            if (c.params[p].kind != ArgKind::None) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(kCommands[j].name) == c.name) return false;
    }
    return true;
}
static_assert(wellFormed(), "the command table is out of order, has a gap or names a command twice");

const CommandEntry& commandEntry(ScriptCommand c) { return kCommands[static_cast<std::size_t>(c)]; }

const CommandEntry* findCommand(std::string_view name) {
    for (const CommandEntry& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Splits a line into words; quoted words keep their spaces and take \n, \" and \\ escapes.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    word += e == 'n' ? '\n' : e;
                } else word += c;
            }
            if (!closed) {
                error = "a quoted argument has no closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

// Why the words are not a line of the command ("" when they are one).
std::string wrongLine(const CommandEntry& c, const std::vector<std::string>& words) {
    const std::size_t wanted = paramCount(c), given = words.size() - 1;
    if (given != wanted)
        return std::string(c.name) + " takes " + std::to_string(wanted) +
               (wanted == 1 ? " argument, not " : " arguments, not ") + std::to_string(given);
    for (std::size_t a = 0; a < wanted; ++a)
        if (std::string expected = wrongArgument(c.params[a].kind, words[a + 1]); !expected.empty())
            return std::string(c.name) + ": \"" + words[a + 1] + "\" is not " + expected;
    if (!c.check) return "";
    const std::string why = c.check({words.begin() + 1, words.end()});
    return why.empty() ? "" : std::string(c.name) + ": " + why;
}

std::string lineTag(int line) { return "script:" + std::to_string(line) + ": "; }

}  // namespace

std::string_view scriptCommandName(ScriptCommand command) { return commandEntry(command).name; }

std::string scriptCommandArguments(ScriptCommand command) {
    const CommandEntry& c = commandEntry(command);
    std::string shape;
    for (std::size_t p = 0; p < paramCount(c); ++p) shape += (p ? " " : "") + std::string(c.params[p].label);
    return shape;
}

std::string scriptCommandNames() {
    std::string names;
    for (const CommandEntry& c : kCommands) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

std::string quoteScriptArgument(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\r\n\"\\#") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n') quoted += "\\n";
        else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
        else quoted += c;
    }
    return quoted + "\"";
}

std::string scriptLineText(ScriptCommand command, const std::vector<std::string>& args) {
    std::string line(scriptCommandName(command));
    for (const std::string& a : args) line += ' ' + quoteScriptArgument(a);
    return line;
}

static bool parseLines(const std::string& text, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> words;
        std::string why;
        if (!split(raw, words, why)) {
            error = lineTag(number) + why;
            return false;
        }
        if (words.empty()) continue;
        const CommandEntry* c = findCommand(words[0]);
        if (!c) {
            error = lineTag(number) + "unknown command \"" + words[0] + "\" (the commands: " +
                    scriptCommandNames() + ")";
            return false;
        }
        if (why = wrongLine(*c, words); !why.empty()) {
            error = lineTag(number) + why;
            return false;
        }
        script.lines.push_back({number, c->command, {words.begin() + 1, words.end()}});
    }
    return true;
}

Loaded<Script> parseScript(const std::string& text) {
    Script script;
    std::string error;
    if (!parseLines(text, script, error)) return LoadFailure{error};
    return script;
}

Loaded<Script> loadScript(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return LoadFailure{"the script \"" + path + "\" is a folder, not a file"};
    // Read in pieces up to the limit: a device such as /dev/zero never ends, and a pipe may not say its size.
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char piece[65536];
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad() || (!in.eof() && text.size() <= kMaxScriptBytes)) return LoadFailure{"cannot read the script \"" + path + "\""};
    if (text.size() > kMaxScriptBytes) {
        return LoadFailure{"the script \"" + path + "\" is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                           " MiB, the most a script may hold"};
    }
    return parseScript(text);
}

int runScript(const Script& script, const ScriptHost& host, std::string& error) {
    ScriptRun run{host, script, nullptr, "", false};
    for (const ScriptLine& line : script.lines) {
        run.line = &line;
        if (!commandEntry(line.command).run(run)) {
            error = lineTag(line.number) + run.message;
            return 2;
        }
        if (run.quit) return 0;
    }
    return 0;
}

}  // namespace korvalo
