/*
 * Turns the program's arguments into an Options in one pass from left to right, then checks which
 * options may stand together once all are known. Two small lambdas fetch an option's value and
 * move the loop on past it, and numbers are read strictly before their range is checked. The first
 * problem ends the parse with false and a message in `error`. The help text is built apart from
 * this, with the script command names wrapped into its column, so a new option has to be added in
 * both places.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

#include "app/Script.h"
#include "game/Progress.h"

namespace korvalo {
namespace {

// The whole text must be the number: from_chars skips no leading blanks and takes no plus sign,
// and an out-of-range value sets `ec`. "12x" fails because `ptr` stops at the x, yet `out` then
// already holds 12, so callers must use `out` only on success.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The names, broken into lines of at most `width` characters after `indent` blanks.
std::string wrapped(const std::string& names, std::size_t indent, std::size_t width) {
    std::string out, line;
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t end = names.find(' ', start);
        if (end == std::string::npos) end = names.size();
        const std::string word = names.substr(start, end - start);
        // The indent counts towards the width. With 22 and 100, a line of 70 characters still
        // takes a word of 7 (22 + 70 + 1 + 7 = 100), but a word of 8 starts a new line. A word too
        // long for any line gets one of its own, since an empty line is never flushed.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // After the last word this lands past the end of `names`, which ends the loop.
        start = end + 1;
    }
    return line.empty() ? out : out + std::string(indent, ' ') + line + "\n";
}

// Largest count accepted, per row of the table. playBalance has four rows a level, three
// difficulties and the two-player match, so 10000 here means 40000 matches a level.
constexpr int kMaxBalanceMatches = 10000;
constexpr float kMaxBalanceMinutes = 60;

}  // namespace

std::string usage() {
    // The wrapped names end in a newline of their own, so the text after them starts on a fresh
    // line. The indent of 22 is the column where the descriptions begin.
    return "usage: korvalo2 [options]\n"
           "  (no options)        play in a window\n"
           "  --fullscreen        play full screen (F11 toggles)\n"
           "  --headless          no window, no sound device, simulated clock at 60 frames per second\n"
           "  --script FILE       run a script of inputs and queries (at most 64 MiB); its commands:\n" +
           wrapped(scriptCommandNames(), 22, 100) +
           "  --record FILE       write what the player does as a script that replays the same game\n"
           "                      (korvalo2 --headless --seed N --script FILE, with the same seed)\n"
           "  --autoplay          a bot works the flippers\n"
           "  --seed N            seed of the random generator\n"
           "  --settings PATH     settings file (default: $XDG_CONFIG_HOME/korvalo2/settings.json,\n"
           "                      or ~/.config/korvalo2/settings.json)\n"
           "  --frames N          stop after N frames (a headless run without a script: 3600 unless given)\n"
           "  --screenshot FILE   at the end of the run (see --frames): write the last frame as PNG\n"
           "                      (exit code 1 when it cannot be written whole)\n"
           "  --balance N         with --headless: play N bot matches on every level at every difficulty\n"
           "                      and N two-player matches a level, and print the balancing table\n"
           "  --balance-minutes M length of a single-player match there (default: 2)\n"
           "  --balance-level L   only the rows of level L (0 to 5), the same as in the whole table, so that\n"
           "                      one process a level builds the table in parallel\n"
           "  --help, --version\n";
}

// Fields of `o` are set as their options are read, so after a failure it may be partly filled. An
// option given twice keeps its last value. `--help` doesn't stop the parse: a bad argument after
// it still fails.
bool parseCommandLine(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like, even with a leading dash, so "--frames
        // -5" gets as far as the range check and its clearer message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A path given as an empty text would otherwise quietly mean "no path": the default settings file, or
        // no script at all.
        auto pathValue = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = arg + " needs a path, not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--script") {
            if (!pathValue(o.script)) return false;
        } else if (arg == "--record") {
            if (!pathValue(o.record)) return false;
        } else if (arg == "--settings") {
            if (!pathValue(o.settings)) return false;
        } else if (arg == "--screenshot") {
            if (!pathValue(o.screenshot)) return false;
        } else if (arg == "--seed") {
            // Parsed into a local first, so a half-read number never reaches `o`. The type is
            // unsigned, so "-1" is refused rather than wrapped round to a huge seed.
            std::uint64_t seed = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, seed)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return false;
            }
            o.seed = seed;
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, frames) || frames < 0) {
                error = "--frames needs a whole number of frames, not \"" + v + "\"";
                return false;
            }
            o.frames = frames;
        } else if (arg == "--balance") {
            int matches = 0;
            if (!value(v)) return false;
            // The parse comes first in the condition, so the bounds are tested only on a number
            // that was read whole.
            if (!parseNumber(v, matches) || matches < 1 || matches > kMaxBalanceMatches) {
                error = "--balance needs a number of matches from 1 to " + std::to_string(kMaxBalanceMatches) +
                        ", not \"" + v + "\"";
                return false;
            }
            o.balance = matches;
        } else if (arg == "--balance-minutes") {
            float minutes = 0;
            if (!value(v)) return false;
            // Written as !(minutes > 0) because from_chars also reads "nan", for which every
            // comparison is false; minutes <= 0 would let it through. "inf" falls to the upper
            // bound.
            if (!parseNumber(v, minutes) || !(minutes > 0) || minutes > kMaxBalanceMinutes) {
                error = "--balance-minutes needs minutes above 0 and at most " +
                        std::to_string(static_cast<int>(kMaxBalanceMinutes)) + ", not \"" + v + "\"";
                return false;
            }
            o.balanceMinutes = minutes;
        } else if (arg == "--balance-level") {
            int level = 0;
            if (!value(v)) return false;
            // The bound follows kLevelCount, but usage() spells out "0 to 5" by hand, so a change
            // in the number of levels needs that text changed too.
            if (!parseNumber(v, level) || level < 0 || level >= progress::kLevelCount) {
                error = "--balance-level needs a level from 0 to " + std::to_string(progress::kLevelCount - 1) +
                        ", not \"" + v + "\"";
                return false;
            }
            o.balanceLevel = level;
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // These checks wait until the loop is done, so the order of the options doesn't matter:
    // "--balance 5 --headless" passes as well as the reverse.
    if ((o.balance || o.balanceMinutes || o.balanceLevel) && !o.headless) {
        error = "--balance runs headless only: add --headless";
        return false;
    }
    // playBalance runs its own frame loop and ends each match by its end dialogue or its own frame
    // limit.
    if (o.balance && (!o.script.empty() || !o.record.empty() || !o.screenshot.empty() || o.frames)) {
        error = "--balance plays matches of its own: leave out --script, --record, --screenshot and --frames";
        return false;
    }
    // When both are given without `--balance`, the message names only `--balance-minutes`.
    if ((o.balanceMinutes || o.balanceLevel) && !o.balance) {
        error = std::string(o.balanceMinutes ? "--balance-minutes" : "--balance-level") + " goes with --balance N";
        return false;
    }
    return true;
}

}  // namespace korvalo
