#pragma once
// Scripts of inputs and queries: one command a line, `#` starts a comment, arguments with spaces in double
// quotes with \n and \" escapes, coordinates in canvas units (1080 x 1920, origin top-left, y down).
// Every command is one entry of the command table in Script.cpp (name, arguments, checks, what it does); the
// parser, the runner, the recorder, the help text and the error messages all read it there.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Loaded.h"

namespace korvalo {

// The commands in the order the table lists them.
enum class ScriptCommand {
    Scene, Wait, Press, Release, Tap, Click, ClickText, Key, KeyDown, KeyUp, Move, Type, Slider, Toggle,
    SetSetting, DeleteSetting, PlaceBall, AppPause, AppResume, Dump, Tree, Screenshot, Quit,
    Count
};
inline constexpr std::size_t kScriptCommandCount = static_cast<std::size_t>(ScriptCommand::Count);

struct ScriptLine {
    int number = 0;  // 1-based line in the file
    ScriptCommand command = ScriptCommand::Quit;
    std::vector<std::string> args;  // as written, unquoted; parseScript() has checked their count and kinds
};

struct Script {
    std::vector<ScriptLine> lines;
};

// The name scripts write for the command ("key-down").
std::string_view scriptCommandName(ScriptCommand command);
// The command's arguments as the documentation names them ("POINTER X Y"; empty when it takes none).
std::string scriptCommandArguments(ScriptCommand command);
// Every command's name in table order, joined by ", ".
std::string scriptCommandNames();
// One line that scripts read back as this command with these arguments (quoted where they need it), without
// its line break.
std::string scriptLineText(ScriptCommand command, const std::vector<std::string>& args = {});
// A script argument as scripts quote it: bare when it has no blank, quote, comment sign or line break.
std::string quoteScriptArgument(const std::string& text);

// Splits and checks every line (command names and argument counts and types). The error names the first bad
// line: "script:LINE: message".
Loaded<Script> parseScript(const std::string& text);
// Reads and parses the script file at path; the error names the path when the file cannot be read.
Loaded<Script> loadScript(const std::string& path);
// The longest script loadScript() reads: hours of recorded play take a few MiB.
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

// What running a script needs from the runner.
struct ScriptHost {
    std::function<void()> frame;                              // run one frame
    // Writes the last presented frame; false with the reason in `error` when there is none or the file
    // could not be written whole.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    std::function<void(const std::string& line)> output;      // dump and tree lines (standard output)
    // Told whether the frames that run next may be written by a screenshot and must be kept (empty: all are).
    std::function<void(bool keep)> keepFrames;
    bool screenshotAtEnd = false;  // the runner writes the last frame when the script ends
    // Told of each scene the script loads before it loads, so that a recording of the run loads it too.
    std::function<void(int buildIndex)> sceneLoad;
};

// Runs the script. Returns 0 when it ends or quits, 2 on a failing line with "script:LINE: message" in `error`.
int runScript(const Script& script, const ScriptHost& host, std::string& error);

}  // namespace korvalo
