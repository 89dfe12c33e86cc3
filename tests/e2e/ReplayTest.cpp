// Every recorded match and menu walk in tests/replays/ (NAME.script), replayed by the real binary with the seed
// of its header on an empty settings file, ends exactly where it ended when it was recorded (NAME.expected.json):
// the scene and frame, the scores and the clock, the ball to a thousandth, the two-player block, the panels, the
// labels shown and the stored settings. A change to the physics, the rules or the menus that changes play shows
// up as a replay that no longer ends the same way; a change meant to change play records them again with
// tools/record-replays.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace korvalo {
namespace {

namespace fs = std::filesystem;

const fs::path kReplays = fs::path(KORVALO_SOURCE_DIR) / "tests" / "replays";
constexpr double kTolerance = 1e-3;

std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kReplays, error))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seed of the header's "# record:" line, or "" when there is none.
std::string recordedSeed(const std::string& script) {
    std::smatch match;
    static const std::regex kSeed(R"((^|\n)# record:[^\n]*--seed ([0-9]+))");
    return std::regex_search(script, match, kSeed) ? match[2].str() : "";
}

// The main menu's version line names the app's and the libraries' versions, which change with no change to
// play; the recorder leaves it out of the expected texts too.
void dropVersionLine(nlohmann::json& end) {
    if (!end.contains("texts") || !end["texts"].is_array()) return;
    static const std::regex kVersionLine("^Korvalo 2 [0-9]");
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& text : end["texts"])
        if (!text.is_string() || !std::regex_search(text.get<std::string>(), kVersionLine)) kept.push_back(text);
    end["texts"] = kept;
}

// Every field of `expected` is in `actual` with the same value: whole numbers, strings and flags exactly,
// other numbers to kTolerance, arrays element by element. Fields the dump has beyond the recording (a newer
// dump) are not compared. Each difference adds one line naming the field.
void compare(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& field,
             std::vector<std::string>& differences) {
    auto differ = [&](const std::string& what) {
        differences.push_back(field + " " + what + " (recorded " + expected.dump() + ", replayed " +
                              (actual.is_discarded() ? std::string("nothing") : actual.dump()) + ")");
    };
    if (expected.is_object()) {
        if (!actual.is_object()) return differ("is no object");
        for (const auto& [key, value] : expected.items()) {
            const std::string inner = field.empty() ? key : field + "." + key;
            if (!actual.contains(key)) {
                differences.push_back(inner + " is missing (recorded " + value.dump() + ")");
                continue;
            }
            compare(value, actual[key], inner, differences);
        }
    } else if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return differ("differs");
        for (std::size_t i = 0; i < expected.size(); ++i)
            compare(expected[i], actual[i], field + "[" + std::to_string(i) + "]", differences);
    } else if (expected.is_number_float() || (expected.is_number() && actual.is_number_float())) {
        if (!actual.is_number() || !(std::fabs(expected.get<double>() - actual.get<double>()) <= kTolerance))
            differ("differs by more than 0.001");
    } else if (expected != actual) {
        differ("differs");
    }
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, EndsAsRecorded) {
    const std::string name = GetParam();
    const fs::path scriptPath = kReplays / (name + ".script");
    const fs::path expectedPath = kReplays / (name + ".expected.json");
    ASSERT_TRUE(fs::exists(expectedPath)) << "replay " << name << ": no " << expectedPath.filename()
                                          << " beside it; record it with tools/record-replays.sh " << name;
    const nlohmann::json expected = nlohmann::json::parse(readFile(expectedPath), nullptr, false);
    ASSERT_TRUE(expected.is_object()) << "replay " << name << ": " << expectedPath.filename() << " is no JSON object";
    const std::string seed = recordedSeed(readFile(scriptPath));
    ASSERT_FALSE(seed.empty()) << "replay " << name << ": its header has no \"# record: ... --seed N\" line";

    test::TempDir dir;
    auto r = test::runGame(
        {"--headless", "--seed", seed, "--settings", dir.file("settings.json"), "--script", scriptPath.string()});
    ASSERT_EQ(r.exitCode, 0) << "replay " << name << " did not run to its end:\n" << r.err;
    const std::vector<nlohmann::json> dumps = test::dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u) << "replay " << name << " should dump once, at its last frame:\n" << r.out;
    nlohmann::json end = dumps[0];
    dropVersionLine(end);

    std::vector<std::string> differences;
    compare(expected, end, "", differences);
    std::string report;
    for (const std::string& d : differences) report += "\n  " + d;
    EXPECT_TRUE(differences.empty()) << "replay " << name << " ends otherwise than recorded:" << report
                                     << "\nA change meant to change play records the replays again with "
                                        "tools/record-replays.sh (docs/scripts.md).";
}

INSTANTIATE_TEST_SUITE_P(Recorded, Replay, testing::ValuesIn(replayNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             for (char& c : id)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return id;
                         });

// The set itself: both match scenes and the menus, each replay with its end state beside it.
TEST(Replays, CoverBothMatchScenesAndTheMenusEachWithItsEndState) {
    std::set<int> scenes;
    for (const std::string& name : replayNames()) {
        const nlohmann::json end =
            nlohmann::json::parse(readFile(kReplays / (name + ".expected.json")), nullptr, false);
        if (end.is_object() && end.contains("scene")) scenes.insert(end["scene"].get<int>());
    }
    for (const auto& entry : fs::directory_iterator(kReplays)) {
        if (entry.path().extension() != ".json") continue;
        EXPECT_TRUE(fs::exists(kReplays / (entry.path().stem().stem().string() + ".script")))
            << entry.path().filename() << " has no replay beside it";
    }
    EXPECT_EQ(scenes, (std::set<int>{1, 2, 3})) << "the replays end in the main menu and in both match scenes";
}

}  // namespace
}  // namespace korvalo
