#pragma once
// The korvalo2 command line.

#include <cstdint>
#include <optional>
#include <string>

namespace korvalo {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    bool help = false;
    bool version = false;
    std::string script;       // --script FILE
    std::string record;       // --record FILE
    std::string settings;     // --settings PATH; empty: the XDG default
    std::string screenshot;   // --screenshot FILE (with --frames)
    std::optional<std::uint64_t> seed;
    std::optional<long> frames;  // stop after this many frames
    std::optional<int> balance;  // --balance N: N bot matches a row of the balancing report
    std::optional<float> balanceMinutes;  // --balance-minutes M: a single-player match's length there
    std::optional<int> balanceLevel;      // --balance-level L: only level L's rows
};

// Parses argv; on a bad argument returns false with a one-line message in `error`.
bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);
std::string usage();

}  // namespace korvalo
