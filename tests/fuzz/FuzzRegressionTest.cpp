// Every input of every fuzzer's seed corpus and regression cases, fed to the same entry point the fuzzer
// uses: no reader may break its promises on any of them, and each regression case, an input a fuzzer once
// found a fault with, ends the way the mended reader ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fuzz/FuzzTargets.h"
#include "platform/core/Log.h"

using namespace korvalo;
using namespace korvalo::fuzz;
namespace fs = std::filesystem;

namespace {

const fs::path kFuzzFolder = fs::path(KORVALO_SOURCE_DIR) / "tests" / "fuzz";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<fs::path> inputsOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What each regression case must come to, by fuzzer and file name: a part of the outcome's text.
struct Regression {
    const char* fuzzer;
    const char* file;
    const char* outcome;
};
const Regression kRegressions[] = {
    // A clip of no values is a sound entry (a recipe of length 0 renders one): it is taken, and plays as silence.
    {"ClipCache", "empty-clip.pcm", "hit"},
    // 2000 repeats 120 s apart: the synthesiser claimed 46 GB for it before it found the sound too long.
    {"Recipe", "repeats-far-apart.json", "layer 0: its last voice may end at 239880 s, past the 120 s a sound may last"},
    // 2000 repeats of a 100 s layer at once: within 120 s, and minutes of rendering.
    {"Recipe", "thousands-of-long-repeats.json", "more than the 3600 s one recipe may take"},
    // 150 filters over 150 repeats of a 24 s layer: 2.9 KB that rendered for 133 s.
    {"Recipe", "a-hundred-and-fifty-filters.json", "rendering it computes 541561 s of sound"},
    // A one-bar song whose play list repeats its pattern 51,200 times: 650 MB of steps, cut to the bar's 16.
    {"Recipe", "play-list-longer-than-the-song.json", "rendered"},
    // 150 letters at the largest font size, one a line in a narrow label: a 1013 x 178800 picture (724 MB), now
    // cut at the largest block a GPU takes.
    {"RichText", "hundreds-of-letters-at-size-9999.txt", "150 lines, block 1013x8192"},
};

class FuzzRegressionTest : public ::testing::Test {
  protected:
    void SetUp() override { setLogToStderr(false); }
};

TEST_F(FuzzRegressionTest, EveryFuzzerHasASeedCorpusAndAMain) {
    for (const FuzzTarget& target : fuzzTargets()) {
        const fs::path folder = kFuzzFolder / target.name;
        std::size_t seeds = 0;
        for (const fs::path& file : inputsOf(folder))
            if (file.parent_path() == folder) ++seeds;
        EXPECT_GE(seeds, 1u) << target.name << ": no seed inputs in " << folder;
        EXPECT_TRUE(fs::exists(kFuzzFolder / (std::string(target.name) + "Fuzzer.cpp"))) << target.name;
    }
}

TEST_F(FuzzRegressionTest, NoInputOfAnyCorpusBreaksItsReader) {
    for (const FuzzTarget& target : fuzzTargets()) {
        for (const fs::path& file : inputsOf(kFuzzFolder / target.name)) {
            const FuzzResult result = target.run(readFile(file));
            EXPECT_EQ(result.fault, "") << target.name << " " << file.filename() << " (outcome: " << result.outcome << ")";
            clearLogRing();
        }
    }
}

TEST_F(FuzzRegressionTest, EachRegressionCaseEndsAsMended) {
    std::set<std::pair<std::string, std::string>> listed;
    for (const Regression& r : kRegressions) {
        listed.insert({r.fuzzer, r.file});
        const auto target = std::find_if(fuzzTargets().begin(), fuzzTargets().end(),
                                         [&](const FuzzTarget& t) { return std::string(t.name) == r.fuzzer; });
        ASSERT_NE(target, fuzzTargets().end()) << r.fuzzer;
        const fs::path path = kFuzzFolder / r.fuzzer / "regressions" / r.file;
        ASSERT_TRUE(fs::exists(path)) << path;
        const FuzzResult result = target->run(readFile(path));
        EXPECT_EQ(result.fault, "") << r.fuzzer << " " << r.file;
        EXPECT_NE(result.outcome.find(r.outcome), std::string::npos)
            << r.fuzzer << " " << r.file << ": outcome \"" << result.outcome << "\", expected it to hold \"" << r.outcome
            << "\"";
        clearLogRing();
    }
    // A case kept without the outcome it must come to would only show that the reader does not crash.
    for (const FuzzTarget& target : fuzzTargets())
        for (const fs::path& file : inputsOf(kFuzzFolder / target.name / "regressions"))
            EXPECT_TRUE(listed.count({target.name, file.filename().string()}))
                << target.name << "/regressions/" << file.filename().string() << " is not in kRegressions";
}

}  // namespace
