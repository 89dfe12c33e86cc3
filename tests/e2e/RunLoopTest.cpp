// The one run loop as a player or a script meets it headless: frames drawn into memory for screenshots, input
// on a scene's very first frame, and a recorded match that replays exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/draw/Png.h"
#include "support/RunGame.h"

namespace korvalo {
namespace {

using test::dumpsOf;
using test::runGame;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunLoop, AHeadlessScreenshotShowsThePitchAndTheRunEndsWithASummary) {
    test::TempDir dir;
    // The bot passes the main menu, as a player would, and the run ends early in the match; a fast restart
    // shows the pitch without the pre-match dialogue in front of it.
    dir.write("settings.json", test::kFastRestartSettings);
    auto r = runGame({"--headless", "--autoplay", "--frames", "100", "--settings", dir.file("settings.json"),
                      "--screenshot", dir.file("shot.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("korvalo2: 100 frames, ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" s of game time, scene 2, score 0:0"), std::string::npos) << r.out;
    const Loaded<Image> shotPng = readPng(dir.file("shot.png"));
    ASSERT_TRUE(shotPng) << shotPng.error;
    const Image& shot = *shotPng;
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    // The grass of the first level fills the middle of the pitch; the continue button sits on it.
    int grass = 0, samples = 0;
    for (int y = 300; y < 1600; y += 50)
        for (int x = 100; x < 980; x += 50) {
            const std::uint8_t* p = shot.pixel(x, y);
            ++samples;
            grass += p[1] > p[0] + 30 && p[1] > p[2] + 30;
        }
    EXPECT_GT(grass, samples * 6 / 10) << grass << " of " << samples << " samples are green";
}

TEST(RunLoop, AScreenshotOrRecordingThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    dir.write("shot.script", "wait 3\nscreenshot /dev/full\nquit\n");
    dir.write("wait.script", "wait 3\nquit\n");
    const std::string settings = dir.file("settings.json");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--frames", "3", "--screenshot", "/dev/full"}, 1,
         "korvalo2: the screenshot \"/dev/full\" could not be written (No space left on device)"},
        {{"--script", dir.file("shot.script")}, 2,
         "script:2: screenshot: \"/dev/full\" could not be written (No space left on device)"},
        {{"--script", dir.file("wait.script"), "--record", "/dev/full"}, 1,
         "the recording \"/dev/full\" could not be written"},
        {{"--frames", "3", "--screenshot", dir.file("no-such-folder/shot.png")}, 1, "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--settings", settings};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runGame(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(RunLoop, AScriptsScreenshotsShowTheFrameBeforeThemWhateverLinesComeBetween) {
    // A script keeps only the frames its screenshots may write; a run cut short by --frames keeps every one.
    // Each screenshot must show the same picture as such a run ending on its frame, with the menu's backdrop
    // moving all the while.
    test::TempDir dir;
    dir.write("shots.script", "wait 40\ndump\nscreenshot " + dir.file("a.png") + "\nwait 30\nscreenshot " +
                                  dir.file("b.png") + "\nscreenshot " + dir.file("c.png") + "\nwait 20\nquit\nwait 5\n");
    auto r = runGame({"--headless", "--settings", dir.file("s.json"), "--script", dir.file("shots.script"),
                      "--screenshot", dir.file("end.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shot = [&](const std::string& name) {
        const Loaded<Image> png = readPng(dir.file(name));
        EXPECT_TRUE(png) << name << ": " << png.error;
        return png ? png->rgba : std::vector<std::uint8_t>{};
    };
    std::map<int, std::vector<std::uint8_t>> reference;
    for (int frames : {40, 70, 90}) {
        const std::string name = "ref" + std::to_string(frames) + ".png";
        auto ref = runGame({"--headless", "--settings", dir.file("r" + std::to_string(frames) + ".json"), "--frames",
                            std::to_string(frames), "--screenshot", dir.file(name)});
        ASSERT_EQ(ref.exitCode, 0) << ref.err;
        reference[frames] = shot(name);
        ASSERT_FALSE(reference[frames].empty());
    }
    ASSERT_NE(reference[40], reference[70]) << "the menu moved between the two screenshots";
    EXPECT_TRUE(shot("a.png") == reference[40]) << "a screenshot after a dump shows the wait's last frame";
    EXPECT_TRUE(shot("b.png") == reference[70]);
    EXPECT_TRUE(shot("c.png") == reference[70]) << "two screenshots in a row write the same frame";
    EXPECT_TRUE(shot("end.png") == reference[90]) << "the run's own screenshot shows the frame before quit";
}

TEST(RunLoop, TheFirstFrameIsTimedFromTheGamesOwnStartEvenAfterAScriptsWork) {
    // As ./play.sh does: the script builds (here it waits two seconds) and then becomes the game by exec.
    test::TempDir dir;
    const auto began = std::chrono::steady_clock::now();
    const int pid = test::startProcess({"bash", "-c", "sleep 2; exec \"$0\" \"$@\"", KORVALO_BINARY, "--headless",
                                        "--frames", "3", "--settings", dir.file("settings.json"), "--screenshot",
                                        dir.file("shot.png")},
                                       {}, "", dir.file("err.txt"));
    ASSERT_EQ(test::waitProcess(pid), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    const std::string err = readFile(dir.file("err.txt"));
    const std::string said = "scene 1: first frame presented ";
    const std::size_t at = err.find(said);
    ASSERT_NE(at, std::string::npos) << err;
    const long ms = std::stol(err.substr(at + said.size()));
    EXPECT_GE(ms, 0);
    // However slow the machine, the whole run lasted the two seconds' wait plus the game's time, and the game
    // counts only its own part: at least a second and a half less than the whole.
    EXPECT_LT(ms, whole.count() - 1500) << "the two seconds before the game began are not the game's: " << err;
    // The same line says how much memory the game has held at most so far (a program with SDL and a frame of
    // pixels holds megabytes).
    const std::string line = err.substr(at, err.find('\n', at) - at);
    const std::size_t peak = line.find("(peak memory ");
    ASSERT_NE(peak, std::string::npos) << line;
    EXPECT_GT(std::stod(line.substr(peak + 13)), 2.0) << line;
}

TEST(RunLoop, ATapOnTheFirstFrameOfAFreshSceneCountsLikeAnyOther) {
    test::TempDir dir;
    // A fast restart: the continue button waits on the scene's first frame.
    dir.write("s.script", "set-setting string fastRestart yes\nscene 2\ntap 540 960\nwait 3\ndump\n");
    auto r = runGame({"--headless", "--settings", dir.file("settings.json"), "--script", dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_FALSE(dumps[0]["ball"].is_null()) << "the tap on the continue button started play";
    EXPECT_EQ(dumps[0]["timeScale"], 1.0);
}

TEST(RunLoop, ARecordedBotMatchReplaysToTheSameScoreAndBallAtTheSameFrame) {
    test::TempDir dir;
    dir.write("play.script", "wait 2400\ndump\n");
    auto recorded = runGame({"--headless", "--autoplay", "--seed", "42", "--settings", dir.file("a.json"),
                             "--record", dir.file("match.script"), "--script", dir.file("play.script")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto original = dumpsOf(recorded.out);
    ASSERT_EQ(original.size(), 1u);
    ASSERT_GT(original[0]["sp"]["playerScore"].get<int>() + original[0]["sp"]["opponentsScore"].get<int>(), 0)
        << "the bot played: a match without goals would prove little";

    // The recording ends with quit; a dump just before it shows where the replay got to.
    std::string script = readFile(dir.file("match.script"));
    const std::size_t quit = script.rfind("quit\n");
    ASSERT_NE(quit, std::string::npos) << script;
    EXPECT_NE(script.find("press 1 "), std::string::npos) << "the bot's flipper presses are in the recording";
    dir.write("replay.script", script.substr(0, quit) + "dump\nquit\n");
    auto replayed = runGame({"--headless", "--seed", "42", "--settings", dir.file("b.json"), "--script",
                             dir.file("replay.script")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const auto replay = dumpsOf(replayed.out);
    ASSERT_EQ(replay.size(), 1u);
    EXPECT_EQ(replay[0]["frame"], original[0]["frame"]);
    EXPECT_EQ(replay[0]["sp"]["playerScore"], original[0]["sp"]["playerScore"]);
    EXPECT_EQ(replay[0]["sp"]["opponentsScore"], original[0]["sp"]["opponentsScore"]);
    EXPECT_EQ(replay[0]["ball"], original[0]["ball"]) << "the ball is where it was, to the last bit";
}

TEST(RunLoop, ARecordingKeepsTypedQuotesAndHashesAPressAtAButtonsEdgeAndAFocusLoss) {
    test::TempDir dir;
    const char* settings = R"({"version": 1, "values": {"OptionsToggle": {"string": "OFF"}}})";
    dir.write("play.script",
              "wait 5\n"
              "click-text \"1  PLAYER\"\n"
              "wait 40\n"
              "tap 460 435\n"                     // the team-name field
              "type \"a\\\\b \\\"c\\\" #d\"\n"  // a\\b "c" #d
              "wait 1\n"
              "type \"#1\"\n"  // bare, it would be a comment
              "wait 1\n"
              // A 256th of a unit inside the bottom-right corner of CONFIRM (460, 1380, 500 x 150).
              "press 0 959.99609375 1529.99609375\n"
              "wait 1\n"
              "release 0 959.99609375 1529.99609375\n"
              "wait 5\n"
              "click Canvas/ContinueButton\n"
              "wait 30\n"
              "app-pause\n"  // the window loses focus in play: the pause menu opens
              "wait 2\n"
              "dump\n");
    dir.write("a.json", settings);
    auto recorded = runGame({"--headless", "--seed", "7", "--settings", dir.file("a.json"), "--record",
                             dir.file("match.script"), "--script", dir.file("play.script")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto original = dumpsOf(recorded.out);
    ASSERT_EQ(original.size(), 1u);
    ASSERT_EQ(original[0]["settings"]["TeamName"], "a\\b \"c\" #d#1") << "the press confirmed the name";
    ASSERT_EQ(original[0]["panels"]["pause"], true);

    std::string script = readFile(dir.file("match.script"));
    for (const char* line : {"\ntype \"a\\\\b \\\"c\\\" #d\"\n", "\ntype \"#1\"\n",
                             "\npress 0 959.996094 1529.99609\n", "\napp-pause\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
    const std::size_t quit = script.rfind("quit\n");
    ASSERT_NE(quit, std::string::npos) << script;
    dir.write("replay.script", script.substr(0, quit) + "dump\nquit\n");
    dir.write("b.json", settings);
    auto replayed = runGame({"--headless", "--seed", "7", "--settings", dir.file("b.json"), "--script",
                             dir.file("replay.script")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const auto replay = dumpsOf(replayed.out);
    ASSERT_EQ(replay.size(), 1u);
    for (const char* key : {"frame", "panels", "settings", "ball", "timeScale"})
        EXPECT_EQ(replay[0][key], original[0][key]) << key;
}

}  // namespace
}  // namespace korvalo
