// The two-player match through the real binary: reached from the main menu's "2  PLAYERS", driven by a script
// with place-ball, and a bot match recorded and replayed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace korvalo {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TwoPlayerRun, TheOpenTwoPlayerButtonLeadsToThePreMatchDialogueOfSceneThree) {
    test::TempDir dir;
    const std::string script = dir.write("menu.script",
                                         "set-setting int openLevels 6\n"
                                         "scene 1\n"
                                         "wait 30\n"
                                         "key back\n"  // the options panel of a first launch
                                         "wait 30\n"
                                         "click-text \"2  PLAYERS\"\n"
                                         "wait 240\n"
                                         "dump\n");
    auto r = test::runGame({"--headless", "--settings", dir.file("settings.json"), "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = test::dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    EXPECT_EQ(dumps[0]["scene"], 3) << dumps[0]["log"].dump();
    EXPECT_EQ(dumps[0]["panels"]["preMatch"], true);
    EXPECT_EQ(dumps[0]["mp"]["lostBalls"], (nlohmann::json{0, 0}));
}

TEST(TwoPlayerRun, APlacedBallInPlayerZerosDrainIsPlayerOnesPointAndGravityFollowsTheBallsHalf) {
    test::TempDir dir;
    const std::string script = dir.write("goal.script",
                                         "scene 3\n"
                                         "wait 2\n"
                                         "click-text CONFIRM\n"
                                         "wait 2\n"
                                         "click Canvas/ContinueButton\n"
                                         "place-ball 2 4 0 0\n"
                                         "wait 1\n"
                                         "dump\n"
                                         "place-ball 0 -8.8 0 -15\n"
                                         "wait 30\n"
                                         "dump\n");
    auto r = test::runGame({"--headless", "--seed", "3", "--settings", dir.file("settings.json"), "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = test::dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    EXPECT_GT(dumps[0]["gravity"][1].get<double>(), 0) << "a ball in the upper half falls towards the top";
    EXPECT_TRUE(dumps[0]["ball"].is_object());
    EXPECT_EQ(dumps[1]["mp"]["lostBalls"], (nlohmann::json{0, 1}));
    EXPECT_TRUE(dumps[1]["ball"].is_null());
    EXPECT_EQ(dumps[1]["panels"]["continue"], true);
    EXPECT_EQ(dumps[1]["timeScale"], 0);
}

TEST(TwoPlayerRun, ARecordedBotMatchReplaysToTheSameEnd) {
    test::TempDir dir;
    const std::string recording = dir.file("bot.script");
    const std::string script = dir.write("run.script", "scene 3\nwait 12000\ndump\n");
    auto played = test::runGame({"--headless", "--autoplay", "--seed", "11", "--settings", dir.file("played.json"),
                                 "--record", recording, "--script", script});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const auto playedDumps = test::dumpsOf(played.out);
    ASSERT_EQ(playedDumps.size(), 1u) << played.out;
    const nlohmann::json& end = playedDumps[0];
    // The bot played at least one match to its end and restarted from the end dialogue.
    EXPECT_EQ(end["settings"]["fastRestart"], "no") << end["settings"].dump();

    // The recording ends with its quit; the replay dumps where the played run dumped.
    std::string replay = readFile(recording);
    const auto quit = replay.rfind("quit\n");
    ASSERT_NE(quit, std::string::npos) << replay;
    replay = replay.substr(0, quit) + "dump\n";
    auto replayed = test::runGame({"--headless", "--seed", "11", "--settings", dir.file("replayed.json"), "--script",
                                   dir.write("replay.script", replay)});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const auto replayedDumps = test::dumpsOf(replayed.out);
    ASSERT_EQ(replayedDumps.size(), 1u) << replayed.out;
    const nlohmann::json& again = replayedDumps[0];
    EXPECT_EQ(again["scene"], 3);
    EXPECT_EQ(again["frame"], end["frame"]);
    EXPECT_EQ(again["mp"], end["mp"]);
    EXPECT_EQ(again["ball"], end["ball"]);
    EXPECT_EQ(again["panels"], end["panels"]);
    EXPECT_EQ(again["settings"], end["settings"]);
}

// A script that drives the menus (a replay's lead-in) presses "2  PLAYERS" before the bot would act on the main
// menu; the bot waits for that match instead of pressing "1  PLAYER" during the start animation and starting the
// single-player match as well, and then plays it.
TEST(TwoPlayerRun, TheBotLeavesAStartedMenuToTheScriptAndPlaysTheTwoPlayerMatch) {
    test::TempDir dir;
    const std::string script = dir.write("lead-in.script",
                                         "set-setting int openLevels 6\n"
                                         "wait 10\n"
                                         "click-text CONFIRM\n"  // the options card of a first launch
                                         "wait 5\n"
                                         "click-text \"2  PLAYERS\"\n"
                                         "wait 1200\n"
                                         "dump\n");
    auto r = test::runGame({"--headless", "--autoplay", "--seed", "4", "--settings", dir.file("settings.json"),
                            "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("scene 2: background load started"), std::string::npos) << r.err;
    const auto dumps = test::dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    EXPECT_EQ(dumps[0]["scene"], 3);
    EXPECT_GT(dumps[0]["gameTime"].get<double>(), 10) << "the bot confirmed the dialogue and played";
}

}  // namespace
}  // namespace korvalo
