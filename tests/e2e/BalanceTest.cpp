// The balancing report: korvalo2 --headless --balance N.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/RunGame.h"

namespace korvalo {
namespace {

using test::runGame;

// One parsed line of the report. The defaults never reach a caller, because rowsOf keeps only rows
// whose five columns were all read.
struct Row {
    std::string match, difficulty;
    int level = -1, played = 0, won = 0;
};

// Splits each line on white space, so columns may be padded freely but no value may contain a
// space. "single 3 easy 1 0" gives level 3, difficulty "easy", one played and none won. Two-player
// rows carry "-" as their difficulty, which keeps the later columns in place.
std::vector<Row> rowsOf(const std::string& table) {
    std::vector<Row> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // heading
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        Row r;
        in >> r.match >> r.level >> r.difficulty >> r.played >> r.won;
        // A blank line, a missing column or a word where a number belongs fails the stream, and
        // the line is dropped silently. Callers therefore check the number of rows.
        if (in) rows.push_back(r);
    }
    return rows;
}

TEST(Balance, PrintsARowPerLevelAndDifficultyTheSameEachRunWithEasyAboveHard) {
    const std::vector<std::string> args = {"--headless", "--balance", "1", "--balance-minutes", "0.5", "--seed", "1"};
    auto first = runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("24/24 matches"), std::string::npos) << "the progress bar goes to standard error";
    const std::vector<Row> rows = rowsOf(first.out);
    // Six levels, 0 to 5, times four kinds of match (easy, normal, hard and two-player) make 24
    // rows at one match each.
    ASSERT_EQ(rows.size(), 24u) << first.out;
    std::map<std::string, int> perDifficulty, wins;
    for (const Row& r : rows) {
        EXPECT_EQ(r.played, 1);
        EXPECT_LE(r.won, r.played);
        // A combination missing from the table reads as 0 below, so it fails its check instead of
        // throwing.
        ++perDifficulty[r.match + " " + r.difficulty];
        wins[r.difficulty] += r.won;
    }
    EXPECT_EQ(perDifficulty["single easy"], 6);
    EXPECT_EQ(perDifficulty["single normal"], 6);
    EXPECT_EQ(perDifficulty["single hard"], 6);
    EXPECT_EQ(perDifficulty["two -"], 6);
    // Two-player wins are counted under "-" and touch neither side. The comparison is strict:
    // equal totals fail too.
    EXPECT_GT(wins["easy"], wins["hard"]) << first.out;
    auto again = runGame(args);
    EXPECT_EQ(again.out, first.out) << "each match's seed is fixed";

    // One level's run, as the processes of a parallel run play it, prints that level's rows of the table.
    std::vector<std::string> oneLevel = args;
    oneLevel.insert(oneLevel.end(), {"--balance-level", "3"});
    auto level3 = runGame(oneLevel);
    ASSERT_EQ(level3.exitCode, 0) << level3.err;
    EXPECT_NE(level3.err.find("4/4 matches"), std::string::npos) << level3.err;
    std::istringstream all(first.out), part(level3.out);
    std::string line, heading;
    std::getline(all, heading);
    std::getline(part, line);
    EXPECT_EQ(line, heading);
    std::vector<std::string> wanted, got;
    // rowsOf throws away its first line, so the heading is put back in front of each single line.
    // Whole lines are kept, which makes the final comparison cover order and spacing as well as
    // values.
    while (std::getline(all, line))
        if (rowsOf(heading + "\n" + line).at(0).level == 3) wanted.push_back(line);
    while (std::getline(part, line)) got.push_back(line);
    EXPECT_EQ(wanted.size(), 4u);
    EXPECT_EQ(got, wanted);
}

// Each case must end with exit code 2 and its message on standard error. The messages are matched
// as parts of the output, so text around them may change.
TEST(Balance, BadBalanceOptionsStopWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--balance", "3"}, "--balance runs headless only"},
        {{"--headless", "--balance", "0"}, "--balance needs a number of matches from 1"},
        {{"--headless", "--balance", "many"}, "--balance needs a number of matches from 1"},
        {{"--headless", "--balance", "1", "--balance-minutes", "-1"}, "--balance-minutes needs minutes above 0"},
        {{"--headless", "--balance-minutes", "1"}, "--balance-minutes goes with --balance N"},
        {{"--headless", "--balance", "1", "--frames", "10"}, "--balance plays matches of its own"},
        {{"--headless", "--balance", "1", "--balance-level", "6"}, "--balance-level needs a level from 0 to 5"},
        {{"--headless", "--balance", "1", "--balance-level", "-1"}, "--balance-level needs a level from 0 to 5"},
        {{"--headless", "--balance-level", "2"}, "--balance-level goes with --balance N"},
    };
    for (const Case& c : cases) {
        auto r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace korvalo
