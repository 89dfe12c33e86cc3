// The script's command table: every command reads its documented form and refuses a wrong one, the
// documentation and the help list the same commands with the same arguments, the errors name what a line may
// hold, and what the recorder writes reads back as the same input, frame by frame.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Recorder.h"
#include "app/Script.h"
#include "platform/app/Input.h"
#include "support/HeadlessEngine.h"
#include "support/TempDir.h"

namespace korvalo {
namespace {

// Pairs the written form with the parsed one, so that a test can check parsing as well as writing
// back.
struct Example {
    std::string line;               // as a script writes it
    std::vector<std::string> args;  // what the parser makes of it
};

// One line per command in the form the documentation gives, with blanks, escapes and a comment where they
// matter. A command added to the table without a line here fails the first test.
const std::map<std::string, Example> kExamples = {
    {"scene", {"scene 2", {"2"}}},
    {"wait", {"wait 60  # a second", {"60"}}},
    {"press", {"press 1 540 960.5", {"1", "540", "960.5"}}},
    {"release", {"release 0 -3 1920", {"0", "-3", "1920"}}},
    {"tap", {"tap 100 2e2", {"100", "2e2"}}},
    {"click", {"click Canvas/MM_elements/StartSP", {"Canvas/MM_elements/StartSP"}}},
    {"click-text", {"click-text \"1  PLAYER\"", {"1  PLAYER"}}},
    {"key", {"key flipper-left", {"flipper-left"}}},
    {"key-down", {"key-down backspace", {"backspace"}}},
    {"key-up", {"\tkey-up p2-flipper-right", {"p2-flipper-right"}}},
    {"move", {"move 2 10.25 20", {"2", "10.25", "20"}}},
    {"type", {R"(type "Dream \"Team\"\n#1")", {"Dream \"Team\"\n#1"}}},
    {"slider", {"slider Canvas/Options/Volume 0.5", {"Canvas/Options/Volume", "0.5"}}},
    {"toggle", {"toggle Canvas/Options/Effects", {"Canvas/Options/Effects"}}},
    {"set-setting", {"set-setting int SoundVolume -7", {"int", "SoundVolume", "-7"}}},
    {"delete-setting", {"delete-setting TeamName", {"TeamName"}}},
    {"place-ball", {"place-ball 1 -2.5 0 5", {"1", "-2.5", "0", "5"}}},
    {"app-pause", {"app-pause", {}}},
    {"app-resume", {"app-resume", {}}},
    {"dump", {"dump", {}}},
    {"tree", {"tree", {}}},
    {"screenshot", {"screenshot \"/tmp/a b.png\"", {"/tmp/a b.png"}}},
    {"quit", {"quit", {}}},
};

// Relies on the enum values running from 0 without gaps. A command added to the enum and its count
// joins the tests that loop over this list.
std::vector<ScriptCommand> everyCommand() {
    std::vector<ScriptCommand> all;
    for (std::size_t i = 0; i < kScriptCommandCount; ++i) all.push_back(static_cast<ScriptCommand>(i));
    return all;
}

// The expectation does not stop the test: if the text parses after all, the failure is noted and
// the caller still gets whatever `error` holds.
std::string parseError(const std::string& text) {
    const Loaded<Script> script = parseScript(text);
    EXPECT_FALSE(script) << text;
    return script.error;
}

// Counts words between blanks, so it equals the number of arguments only while each argument is
// described by a single word. Empty text gives 0.
std::size_t wordCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

TEST(ScriptTable, EveryCommandReadsItsDocumentedFormAndRefusesOneArgumentTooManyOrTooFew) {
    for (ScriptCommand c : everyCommand()) {
        const std::string name(scriptCommandName(c));
        auto it = kExamples.find(name);
        ASSERT_NE(it, kExamples.end()) << "no example line for " << name;
        const Example& ex = it->second;
        EXPECT_EQ(wordCount(scriptCommandArguments(c)), ex.args.size()) << name;

        const Loaded<Script> parsed = parseScript("# one command\n\n" + ex.line + "\n");
        ASSERT_TRUE(parsed) << ex.line << ": " << parsed.error;
        const Script& script = *parsed;
        ASSERT_EQ(script.lines.size(), 1u) << name;
        EXPECT_EQ(script.lines[0].number, 3) << name;
        EXPECT_EQ(script.lines[0].command, c) << name;
        EXPECT_EQ(script.lines[0].args, ex.args) << name;

        // The line the table writes for those arguments reads back the same.
        const Loaded<Script> again = parseScript(scriptLineText(c, ex.args));
        ASSERT_TRUE(again) << name << ": " << again.error;
        EXPECT_EQ(again->lines[0].command, c) << name;
        EXPECT_EQ(again->lines[0].args, ex.args) << name;

        // Stops at the singular "argument" so that the search fits the plural too: "takes 1
        // argument" and "takes 2 arguments" both contain their prefix.
        const std::string takes =
                "script:1: " + name + " takes " + std::to_string(ex.args.size()) + " argument";
        std::vector<std::string> more = ex.args;
        more.push_back("7");
        EXPECT_NE(parseError(scriptLineText(c, more)).find(takes), std::string::npos) << name;
        // A command without arguments cannot have one fewer, and `end() - 1` on an empty list
        // would be invalid.
        if (ex.args.empty()) continue;
        std::vector<std::string> fewer(ex.args.begin(), ex.args.end() - 1);
        EXPECT_NE(parseError(scriptLineText(c, fewer)).find(takes), std::string::npos) << name;
    }
}

TEST(ScriptTable, AnUnknownCommandOrKeyIsAnsweredWithEveryNameThatWouldDo) {
    const std::string command = parseError("wait 1\nwiat 3\n");
    EXPECT_EQ(command.rfind("script:2: unknown command \"wiat\"", 0), 0u) << command;
    for (ScriptCommand c : everyCommand())
        EXPECT_NE(command.find(std::string(scriptCommandName(c))), std::string::npos) << scriptCommandName(c);

    const std::string key = parseError("key-down sideways\n");
    EXPECT_EQ(key.rfind("script:1: key-down: \"sideways\" is not a key: ", 0), 0u) << key;
    Key k;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) {
        const std::string name = keyName(static_cast<Key>(i));
        // The name has to lead back to the same key, which also catches two keys sharing one name.
        // `k` is read only after the lookup has succeeded and set it.
        ASSERT_TRUE(keyFromName(name, k) && k == static_cast<Key>(i)) << name;
        // The leading space keeps "flipper-right" from being found as the tail of
        // "p2-flipper-right".
        EXPECT_NE(key.find(" " + name), std::string::npos) << name;
    }
    EXPECT_NE(key.find("backspace"), std::string::npos);
}

// The commands table of docs/scripts.md: command name -> arguments as written there (back-quotes dropped);
// `keyNames` gets the paragraph that lists the key names.
std::map<std::string, std::string> documentedCommands(std::string& keyNames) {
    // If the file cannot be opened the loop reads nothing, and the empty map then fails the
    // caller's size check.
    std::ifstream file(KORVALO_SOURCE_DIR "/docs/scripts.md");
    std::map<std::string, std::string> commands;
    bool inTable = false;
    const std::regex name("`([a-z-]+)`");
    bool inKeyNames = false;
    for (std::string line; std::getline(file, line);) {
        // Each second-level heading decides anew, so the table ends at the next one; a "###"
        // heading does not match and leaves the state alone.
        if (line.starts_with("## ")) inTable = line == "## Commands";
        // The paragraph runs from its opening words to the first blank line.
        inKeyNames = line.starts_with("Key names:") || (inKeyNames && !line.empty());
        if (inKeyNames) keyNames += line + "\n";
        // Rows that do not open with a back-quoted name, such as the column titles and the rule
        // below them, are passed over.
        if (!inTable || !line.starts_with("| `")) continue;
        // The search starts at 1 to skip the row's opening bar. For "| `x` | `A B` |" the bars
        // found are at 6 and 14, and the text between them is cut down to "A B".
        const std::size_t a = line.find('|', 1), b = line.find('|', a + 1);
        std::string args = line.substr(a + 1, b - a - 1);
        std::erase(args, '`');
        args = std::regex_replace(args, std::regex("^ +| +$"), "");
        const std::string names = line.substr(1, a - 1);
        // A row may name several commands in its first cell; each of them gets the same arguments.
        for (std::sregex_iterator m(names.begin(), names.end(), name), end; m != end; ++m)
            commands[(*m)[1]] = args;
    }
    return commands;
}

TEST(ScriptTable, TheDocumentationAndTheHelpListEveryCommandWithItsArguments) {
    std::string keyNames;
    const auto documented = documentedCommands(keyNames);
    // Together with the lookup of each command below, equal sizes mean that the table holds no
    // command unknown to the parser.
    EXPECT_EQ(documented.size(), kScriptCommandCount);
    const std::string help = usage();
    for (ScriptCommand c : everyCommand()) {
        const std::string name(scriptCommandName(c));
        auto it = documented.find(name);
        ASSERT_NE(it, documented.end()) << name << " is missing from docs/scripts.md";
        EXPECT_EQ(it->second, scriptCommandArguments(c)) << name;
        // The characters required on both sides keep "click-text" from standing in for "click", or
        // "key-down" for "key".
        EXPECT_TRUE(std::regex_search(help, std::regex("[ ,]" + name + "(,|\n)")))
                << name << " is missing from --help";
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
        EXPECT_NE(keyNames.find(std::string("`") + keyName(static_cast<Key>(i)) + "`"), std::string::npos)
            << keyName(static_cast<Key>(i));
}

// What one frame of input held, as the game saw it.
struct SeenFrame {
    std::vector<std::string> events;  // "key-down back", "press 0 x y", "move ...", "type TEXT", "app-pause"
};

// Keys come first, then pointers, then text, whatever order they were queued in. The recorded and
// the replayed side both go through here, so their lists can be compared directly.
void noteInput(const Input& in, SeenFrame& frame) {
    for (const KeyEvent& k : in.keyEvents())
        frame.events.push_back((k.down ? "down " : "up ") + std::string(keyName(k.key)));
    for (const PointerEvent& p : in.pointerEvents()) {
        std::ostringstream e;
        // Nine significant digits tell any two different floats apart, so a coordinate rounded in
        // the recording shows up as a difference.
        e.precision(9);
        e << (p.move ? "move " : p.down ? "press " : "release ") << p.pointer << ' ' << p.canvas.x << ' '
          << p.canvas.y;
        frame.events.push_back(e.str());
    }
    if (!in.text().empty()) frame.events.push_back("text " + in.text());
}

TEST(ScriptTable, ARecordingReadsBackAsTheSameInputAtTheSameFrames) {
    test::HeadlessEngine e;
    e.load([](Scene&) {}, 91);
    test::TempDir dir;
    const std::string path = dir.file("played.script");

    // Twelve frames of a player: keys, fingers, a drag, typing with every character that needs quoting, a
    // pause of the application and a scene the driving script loaded.
    std::vector<std::function<void(Input&)>> play(12, [](Input&) {});
    play[0] = [](Input& in) {
        in.queueKey(Key::FlipperLeft, true);
        in.queuePointer(0, {540.25f, 1800.125f}, true);
    };
    play[1] = [](Input& in) { in.queuePointerMove(0, {600.0f, 1700.3333f}); };
    play[2] = [](Input& in) {
        in.queueText("Two  words \"q\" \\ #1\nend");
        // Down and up fall within one frame, and both have to come back in that frame and in this
        // order.
        in.queueKey(Key::Backspace, true);
        in.queueKey(Key::Backspace, false);
    };
    // Frames 3 and 4 queue no input, so the recording has to keep the gap for these events to
    // return at frame 5.
    play[5] = [](Input& in) {
        in.queuePointer(0, {600.0f, 1700.3333f}, false);
        in.queuePointer(3, {-0.000123f, 1919.99f}, true);
        in.queueKey(Key::FlipperLeft, false);
    };
    // So small a coordinate would show a difference if the recorder wrote it as 0.
    play[11] = [](Input& in) { in.queuePointer(3, {1e-7f, 1919.99f}, false); };

    std::vector<SeenFrame> played(play.size());
    {
        Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path, 7, error)) << error;
        for (std::size_t f = 0; f < play.size(); ++f) {
            // Pauses and scene loads are reported before the recorder's `frame` call with the same
            // number, so that they belong to that frame.
            if (f == 4) recorder.appPaused(true, 4);
            if (f == 6) recorder.appPaused(false, 6);
            if (f == 8) recorder.scene(91, 8);
            Input in;
            play[f](in);
            in.beginFrame();
            recorder.frame(in, static_cast<std::int64_t>(f));
            noteInput(in, played[f]);
            // Placed in front because the replay notes such an event as its line runs, before
            // `host.frame` adds the frame's input.
            if (f == 4) played[f].events.insert(played[f].events.begin(), "app-pause");
            if (f == 6) played[f].events.insert(played[f].events.begin(), "app-resume");
            if (f == 8) played[f].events.insert(played[f].events.begin(), "scene 91");
        }
        // Receives 12, one past the last frame index, and the replay is expected to produce
        // exactly that many frames.
        ASSERT_TRUE(recorder.finish(static_cast<std::int64_t>(play.size())));
    }

    const Loaded<Script> loaded = loadScript(path);
    ASSERT_TRUE(loaded) << loaded.error;
    const Script& script = *loaded;
    std::string error;
    ASSERT_FALSE(script.lines.empty());
    EXPECT_EQ(script.lines.back().command, ScriptCommand::Quit);

    std::vector<SeenFrame> replayed;
    // Collects what happens between two frames; `host.frame` adds the input, stores it and starts
    // an empty one.
    SeenFrame next;
    // The replay runs through the shared input, where leftovers from before would land in its
    // first frame.
    input().clear();
    engine().hooks().appPaused = [&](bool paused) {
        next.events.push_back(paused ? "app-pause" : "app-resume");
    };
    ScriptHost host;
    host.frame = [&] {
        input().beginFrame();
        noteInput(input(), next);
        replayed.push_back(next);
        next = {};
    };
    // Only notes the index; no scene is loaded during the replay.
    host.sceneLoad = [&](int index) { next.events.push_back("scene " + std::to_string(index)); };
    ASSERT_EQ(runScript(script, host, error), 0) << error;
    // The hook refers to locals of this test, so it is taken out of the shared engine hooks once
    // the replay is over.
    engine().hooks().appPaused = nullptr;

    // Has to hold before the loop, which indexes `replayed` by the length of `played`.
    ASSERT_EQ(replayed.size(), played.size());
    for (std::size_t f = 0; f < played.size(); ++f)
        EXPECT_EQ(replayed[f].events, played[f].events) << "frame " << f;
    // Checks against a literal as well, since two equally empty lists would also compare equal.
    // The text is last because noteInput() adds it last.
    EXPECT_EQ(played[2].events.back(), "text Two  words \"q\" \\ #1\nend");
}

}  // namespace
}  // namespace korvalo
