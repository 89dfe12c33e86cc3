// The one run loop as a player or a script meets it headless: frames drawn into memory for screenshots, input
// on a scene's very first frame, and a recorded match that replays exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/draw/Png.h"
#include "support/RunGame.h"

namespace korvalo {
namespace {

using test::dumpsOf;
using test::runGame;

TEST(RunLoop, AHeadlessScreenshotShowsThePitchAndTheRunEndsWithASummary) {
    test::TempDir dir;
    // The bot passes the main menu, as a player would, and the run ends early in the match.
    auto r = runGame({"--headless", "--autoplay", "--frames", "100", "--settings", dir.file("settings.json"),
                      "--screenshot", dir.file("shot.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("korvalo2: 100 frames, ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" s of game time, scene 2, score 0:0"), std::string::npos) << r.out;
    Image shot;
    ASSERT_TRUE(readPng(dir.file("shot.png"), shot));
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

TEST(RunLoop, ATapOnTheFirstFrameOfAFreshSceneCountsLikeAnyOther) {
    test::TempDir dir;
    dir.write("s.script", "scene 2\ntap 540 960\nwait 3\ndump\n");
    auto r = runGame({"--headless", "--settings", dir.file("settings.json"), "--script", dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_FALSE(dumps[0]["ball"].is_null()) << "the tap on the continue button started play";
    EXPECT_EQ(dumps[0]["timeScale"], 1.0);
}

}  // namespace
}  // namespace korvalo
