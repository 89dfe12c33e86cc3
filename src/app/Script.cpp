#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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

enum class Arg { Int, Float, Text, Type, KeyName };

struct CommandSpec {
    std::vector<Arg> args;
};

const std::map<std::string, CommandSpec>& commands() {
    static const std::map<std::string, CommandSpec> table = {
        {"scene", {{Arg::Int}}},
        {"wait", {{Arg::Int}}},
        {"press", {{Arg::Int, Arg::Float, Arg::Float}}},
        {"release", {{Arg::Int, Arg::Float, Arg::Float}}},
        {"tap", {{Arg::Float, Arg::Float}}},
        {"click", {{Arg::Text}}},
        {"click-text", {{Arg::Text}}},
        {"key", {{Arg::KeyName}}},
        {"key-down", {{Arg::KeyName}}},
        {"key-up", {{Arg::KeyName}}},
        {"move", {{Arg::Int, Arg::Float, Arg::Float}}},
        {"type", {{Arg::Text}}},
        {"slider", {{Arg::Text, Arg::Float}}},
        {"toggle", {{Arg::Text}}},
        {"set-setting", {{Arg::Type, Arg::Text, Arg::Text}}},
        {"delete-setting", {{Arg::Text}}},
        {"place-ball", {{Arg::Float, Arg::Float, Arg::Float, Arg::Float}}},
        {"app-pause", {{}}},
        {"app-resume", {{}}},
        {"dump", {{}}},
        {"tree", {{}}},
        {"screenshot", {{Arg::Text}}},
        {"quit", {{}}},
    };
    return table;
}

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

std::string where(int line) { return "script:" + std::to_string(line) + ": "; }

// A label may show text typed from a script, which need not be valid UTF-8: such bytes print as U+FFFD.
std::string jsonLine(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

static bool parseLines(const std::string& text, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> words;
        std::string why;
        if (!split(raw, words, why)) {
            error = where(number) + why;
            return false;
        }
        if (words.empty()) continue;
        auto it = commands().find(words[0]);
        if (it == commands().end()) {
            error = where(number) + "unknown command \"" + words[0] + "\"";
            return false;
        }
        const CommandSpec& spec = it->second;
        if (words.size() - 1 != spec.args.size()) {
            error = where(number) + words[0] + " takes " + std::to_string(spec.args.size()) + " argument" +
                    (spec.args.size() == 1 ? "" : "s") + ", not " + std::to_string(words.size() - 1);
            return false;
        }
        for (std::size_t a = 0; a < spec.args.size(); ++a) {
            const std::string& w = words[a + 1];
            int n;
            float f;
            Key k;
            bool ok = true;
            std::string expected;
            switch (spec.args[a]) {
                case Arg::Int: ok = toCount(w, n); expected = "a whole number from 0 to 2147483647"; break;
                case Arg::Float: ok = toFiniteFloat(w, f); expected = "a finite number"; break;
                case Arg::Text: break;
                case Arg::Type: ok = w == "int" || w == "float" || w == "string"; expected = "int, float or string"; break;
                case Arg::KeyName:
                    ok = keyFromName(w, k);
                    expected = "back, menu, flipper-left, flipper-right, p2-flipper-left, p2-flipper-right or fullscreen";
                    break;
            }
            if (!ok) {
                error = where(number) + words[0] + ": \"" + w + "\" is not " + expected;
                return false;
            }
        }
        if (words[0] == "set-setting") {
            long l;
            float f;
            // The store keeps 32-bit ints and finite floats only.
            if (words[1] == "int" && (!toInt(words[3], l) || l < INT32_MIN || l > INT32_MAX)) {
                error = where(number) + "set-setting: \"" + words[3] +
                        "\" is not an int from -2147483648 to 2147483647";
                return false;
            }
            if (words[1] == "float" && !toFiniteFloat(words[3], f)) {
                error = where(number) + "set-setting: \"" + words[3] + "\" is not a finite float";
                return false;
            }
        }
        script.lines.push_back({number, words[0], std::vector<std::string>(words.begin() + 1, words.end())});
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
    auto fail = [&](const ScriptLine& line, const std::string& message) {
        error = where(line.number) + message;
        return 2;
    };
    auto tapAt = [&](Vec2 p) {
        input().queuePointer(0, p, true);
        host.frame();
        input().queuePointer(0, p, false);
        host.frame();
    };
    for (const ScriptLine& line : script.lines) {
        const std::string& c = line.command;
        const auto& a = line.args;
        Scene* scene = engine().scene();
        auto number = [&](std::size_t i) {
            float f = 0;
            toFloat(a[i], f);
            return f;
        };
        auto count = [&](std::size_t i) {
            int n = 0;
            toCount(a[i], n);
            return n;
        };
        auto findActive = [&](const std::string& path) -> SceneObject* {
            return scene ? scene->find(path) : nullptr;
        };
        if (c == "scene") {
            int index = count(0);
            if (!engine().hasScene(index)) return fail(line, "no scene with build index " + a[0]);
            if (host.sceneLoad) host.sceneLoad(index);
            engine().loadSceneNow(index);
        } else if (c == "wait") {
            for (int i = 0, frames = count(0); i < frames; ++i) host.frame();
        } else if (c == "press" || c == "release") {
            input().queuePointer(count(0), {number(1), number(2)}, c == "press");
        } else if (c == "move") {
            input().queuePointerMove(count(0), {number(1), number(2)});
        } else if (c == "tap") {
            tapAt({number(0), number(1)});
        } else if (c == "click" || c == "click-text") {
            SceneObject* target = nullptr;
            if (c == "click") {
                target = findActive(a[0]);
                if (!target || !target->getComponent<Button>()) return fail(line, "no active button at \"" + a[0] + "\"");
            } else {
                auto found = scene ? buttonsWithText(*scene, a[0]) : std::vector<SceneObject*>{};
                if (found.empty()) return fail(line, "no active button reads \"" + a[0] + "\"");
                if (found.size() > 1) return fail(line, std::to_string(found.size()) + " buttons read \"" + a[0] + "\"");
                target = found.front();
            }
            auto* rect = target->getComponent<UiRect>();
            if (!rect) return fail(line, "the button \"" + target->path() + "\" has no rectangle on the canvas");
            tapAt(rect->seenCentre());  // where it shows, turned with its parents
        } else if (c == "key") {
            Key k;
            keyFromName(a[0], k);
            input().queueKey(k, true);
            input().queueKey(k, false);
        } else if (c == "key-down" || c == "key-up") {
            Key k;
            keyFromName(a[0], k);
            input().queueKey(k, c == "key-down");
        } else if (c == "type") {
            input().queueText(a[0]);
        } else if (c == "slider") {
            SceneObject* o = findActive(a[0]);
            Slider* s = o ? o->getComponent<Slider>() : nullptr;
            if (!s) return fail(line, "no active slider at \"" + a[0] + "\"");
            s->setValue(number(1));
        } else if (c == "toggle") {
            SceneObject* o = findActive(a[0]);
            Toggle* t = o ? o->getComponent<Toggle>() : nullptr;
            if (!t) return fail(line, "no active toggle at \"" + a[0] + "\"");
            t->setIsOn(!t->isOn());
        } else if (c == "set-setting") {
            if (a[0] == "int") settingsStore().setInt(a[1], static_cast<std::int32_t>(std::stol(a[2])));
            else if (a[0] == "float") settingsStore().setFloat(a[1], number(2));
            else settingsStore().setString(a[1], a[2]);
            settingsStore().save();
        } else if (c == "delete-setting") {
            settingsStore().deleteKey(a[0]);
            settingsStore().save();
        } else if (c == "place-ball") {
            // The ball of whichever match scene runs.
            Scene* scene = engine().scene();
            const MatchHooks* match = scene ? scene->findSystem<MatchHooks>() : nullptr;
            RigidBody* ball = match && match->ball ? match->ball() : nullptr;
            if (!ball) return fail(line, "no ball in play to place");
            ball->setPosition({number(0), number(1)});
            ball->setVelocity({number(2), number(3)});
        } else if (c == "app-pause" || c == "app-resume") {
            engine().notifyAppPaused(c == "app-pause");
        } else if (c == "dump") {
            host.output(jsonLine(dumpState()));
        } else if (c == "tree") {
            for (auto& j : dumpTree()) host.output(jsonLine(j));
        } else if (c == "screenshot") {
            std::string why = "no frame to write";
            if (!host.screenshot || !host.screenshot(a[0], why)) return fail(line, "screenshot: " + why);
        } else if (c == "quit") {
            return 0;
        }
    }
    return 0;
}

}  // namespace korvalo
