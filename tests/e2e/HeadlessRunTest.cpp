// The korvalo2 binary run headless: command line, scripts, dumps and the settings file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace korvalo {
namespace {

using test::runGame;

// Options that cannot be used end the run with exit code 2 and a message on standard error, while
// --help and --version answer on standard output with 0.
TEST(HeadlessRun, BadCommandLinesStopWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The script paths cover different failures: a file that does not exist, a folder, and a
    // device that never reaches its end, where only a size limit can stop the reading.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--headless", "--script", "/nonexistent/korvalo.script"}, "cannot read the script"},
        {{"--headless", "--script", "/tmp"}, "the script \"/tmp\" is a folder, not a file"},
        {{"--headless", "--script", "/dev/zero"}, "the script \"/dev/zero\" is larger than 64 MiB"},
        {{"--headless", "--script", ""}, "--script needs a path, not an empty text"},
        {{"--headless", "--settings", ""}, "--settings needs a path, not an empty text"},
    };
    for (const Case& c : cases) {
        auto r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    auto help = runGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = runGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with start position 0 can match only at the very beginning, so this checks that the
    // output starts with the name and a space.
    EXPECT_EQ(version.out.rfind("korvalo2 ", 0), 0u);
}

// Each script breaks on one line, and the message must give that line's number as well as the
// reason.
TEST(HeadlessRun, ABadScriptLineReportsItsLineNumber) {
    test::TempDir dir;
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"wait 1\n# fine\nwiat 3\n", "script:3: unknown command \"wiat\""},
        {"tap 10\n", "script:1: tap takes 2 arguments, not 1"},
        {"wait 2\nkey sideways\n", "script:2: key: \"sideways\" is not"},
        {"type \"unclosed\n", "script:1: a quoted argument has no closing quote"},
        {"wait 1\nclick-text \"NO SUCH BUTTON\"\n", "script:2: no active button reads \"NO SUCH BUTTON\""},
        {"set-setting int volume loud\n", "script:1: set-setting: \"loud\" is not an int"},
        {"wait 1\nset-setting int openLevels 2147483648\n", "script:2: set-setting: \"2147483648\" is not an int"},
        {"set-setting int openLevels -2147483649\n", "script:1: set-setting: \"-2147483649\" is not an int"},
        {"set-setting float timerValue nan\n", "script:1: set-setting: \"nan\" is not a finite float"},
        {"wait 1\nwait -1\n", "script:2: wait: \"-1\" is not a whole number from 0 to 2147483647"},
        {"scene -2\n", "script:1: scene: \"-2\" is not a whole number"},
        {"wait 1\n\nrelease -1 5 5\n", "script:3: release: \"-1\" is not a whole number"},
        {"wait 1 2\n", "script:1: wait takes 1 argument, not 2"},
        {"wait 1\nquit now\n", "script:2: quit takes 0 arguments, not 1"},
        {"click-text CONFIRM \"# not a comment\"\n", "script:1: click-text takes 1 argument, not 2"},
        {"wait 1\nscene 3000000000\n", "script:2: scene: \"3000000000\" is not a whole number from 0 to 2147483647"},
        {"press 3000000000 1 1\n", "script:1: press: \"3000000000\" is not a whole number"},
        {"place-ball nan 0 0 0\n", "script:1: place-ball: \"nan\" is not a finite number"},
        {"tap 10 inf\n", "script:1: tap: \"inf\" is not a finite number"},
    };
    for (const Case& c : cases) {
        dir.write("s.script", c.script);
        auto r = runGame({"--headless", "--settings", dir.file("settings.json"), "--script", dir.file("s.script")});
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(HeadlessRun, ScriptsDriveTheClockAndTheSettingsStore) {
    test::TempDir dir;
    // The script itself reads \" inside the quoted name, once C++ has removed its own escapes.
    // Both the double space and the inner quotes must survive into the stored setting.
    dir.write("s.script",
              "set-setting int SoundVolume 7\n"
              "set-setting string TeamName \"Two  Spaces \\\"Q\\\"\"\n"
              "wait 16\n"
              "click-text CONFIRM\n"
              "click-text \"1  PLAYER\"\n"
              "wait 100\n"
              "dump\n"
              "quit\n"
              "wait 999\n");
    auto r = runGame({"--headless", "--seed", "5", "--settings", dir.file("settings.json"), "--script",
                      dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A dump is one line of JSON. Only the text up to the first line break is parsed, as anything
    // after it would make the parser throw.
    auto d = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    // The two waits add up to 116, so this number also depends on the frames spent outside them. A
    // change there moves it even if wait itself still works.
    EXPECT_EQ(d["frame"], 120);
    // 120 frames in 2.0 seconds means the clock advances 1/60 second a frame, whatever the real
    // speed of the machine.
    EXPECT_NEAR(d["realTime"].get<double>(), 2.0, 1e-6);
    EXPECT_EQ(d["timeScale"], 0.0);  // the match waits, frozen, for the first tap
    // The loader went on to the main menu, whose options panel the player closed before "1  PLAYER".
    EXPECT_EQ(d["scene"], 2);
    EXPECT_EQ(d["settings"]["SoundVolume"], 7);
    EXPECT_EQ(d["settings"]["TeamName"], "Two  Spaces \"Q\"");
    // Stops here when the field is missing, since reading a number from it below would throw.
    ASSERT_TRUE(d.contains("gravity"));
    EXPECT_NEAR(d["gravity"][1].get<double>(), -9.81, 1e-4);

    // The store was saved: a second run reads it back.
    dir.write("t.script", "dump\n");
    // This script sets nothing, so the 7 can only come from the settings file that the first run
    // left behind.
    auto again = runGame({"--headless", "--settings", dir.file("settings.json"), "--script", dir.file("t.script")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out)["settings"]["SoundVolume"], 7);
}

// Compares three moments: the match frozen before play, play running after the continue button,
// and the ball just after it was placed by hand.
TEST(HeadlessRun, AClickOnContinueStartsPlayAndPlaceBallMovesTheBall) {
    test::TempDir dir;
    dir.write("s.script",
              "wait 5\n"
              "click-text CONFIRM\n"
              "click-text \"1  PLAYER\"\n"
              "wait 40\n"
              "dump\n"
              "click-text CONFIRM\n"
              "wait 1\n"
              "click Canvas/ContinueButton\n"
              "wait 2\n"
              "dump\n"
              "place-ball 1 2 0 5\n"
              "dump\n");
    auto r = runGame({"--headless", "--seed", "9", "--settings", dir.file("settings.json"), "--script",
                      dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> dumps;
    std::size_t start = 0;
    // Cuts the output at line breaks and parses each piece as one dump. Text after the last line
    // break is ignored, and an empty line would throw.
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        dumps.push_back(nlohmann::json::parse(r.out.substr(start, end - start)));
    ASSERT_EQ(dumps.size(), 3u);
    // Before the button is clicked there is no ball at all, rather than one at rest, and time
    // stands still.
    EXPECT_TRUE(dumps[0]["ball"].is_null());
    EXPECT_EQ(dumps[0]["timeScale"], 0.0);
    EXPECT_FALSE(dumps[1]["ball"].is_null());
    EXPECT_EQ(dumps[1]["timeScale"], 1.0);
    // The arguments 1 2 0 5 are the position x, y and then the velocity. No wait stands between
    // place-ball and the dump, so the values must come back unmoved: at speed 5, a single frame of
    // 1/60 second would shift y by about 0.083, far beyond the tolerance.
    EXPECT_NEAR(dumps[2]["ball"]["x"].get<double>(), 1, 1e-4);
    EXPECT_NEAR(dumps[2]["ball"]["y"].get<double>(), 2, 1e-4);
    EXPECT_NEAR(dumps[2]["ball"]["vy"].get<double>(), 5, 1e-4);
}

}  // namespace
}  // namespace korvalo
