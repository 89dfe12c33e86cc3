#pragma once
// Runs the real korvalo2 binary for end-to-end tests and collects what it printed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace korvalo::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts a program (looked up on PATH, no shell) with extra environment entries "NAME=value", its output
// going to the files given (or nowhere). Returns its process id, or -1.
int startProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::string& outFile = "", const std::string& errFile = "");
// Waits for it and returns its exit code (128 + the signal when a signal ended it), or -1.
int waitProcess(int pid);

// A settings file whose next match start is a fast restart: the match waits at the continue button with no
// pre-match dialogue in front of it, and its music plays.
inline constexpr const char* kFastRestartSettings = R"({"values": {"fastRestart": {"string": "yes"}}, "version": 1})";

// Runs korvalo2 with these arguments (no shell), with extra environment entries "NAME=value".
RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The JSON lines (dumps, trees) among what a run printed, in order.
std::vector<nlohmann::json> dumpsOf(const std::string& out);

}  // namespace korvalo::test
