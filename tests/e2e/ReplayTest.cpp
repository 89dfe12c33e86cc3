// Recorded matches replayed by the real binary end exactly where they ended when they were recorded, so a
// change to how a scene is put together that changes its play is caught.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace korvalo {
namespace {

const std::string kReplays = std::string(KORVALO_SOURCE_DIR) + "/tests/replays/";

TEST(Replay, TheRecordedSinglePlayerBotMatchEndsWithTheSameScoreAndBall) {
    test::TempDir dir;
    auto r = test::runGame({"--headless", "--seed", "7", "--settings", dir.file("settings.json"), "--script",
                            kReplays + "single-player-bot-seed7.script"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<nlohmann::json> dumps = test::dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    const nlohmann::json& end = dumps[0];
    EXPECT_EQ(end["scene"], 2);
    EXPECT_EQ(end["frame"], 20000);
    EXPECT_EQ(end["sp"]["playerScore"], 10);
    EXPECT_EQ(end["sp"]["opponentsScore"], 0);
    EXPECT_EQ(end["sp"]["timer"], "00:33");
    ASSERT_TRUE(end["ball"].is_object()) << end.dump();
    EXPECT_NEAR(end["ball"]["x"].get<double>(), -4.05413, 1e-3);
    EXPECT_NEAR(end["ball"]["y"].get<double>(), -4.66714, 1e-3);
    EXPECT_NEAR(end["ball"]["vx"].get<double>(), -0.70489, 1e-3);
    EXPECT_NEAR(end["ball"]["vy"].get<double>(), 12.13432, 1e-3);
}

}  // namespace
}  // namespace korvalo
