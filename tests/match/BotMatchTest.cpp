// Whole stretches of play in the real scene with the autoplay bot at the flippers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/AutoplayBot.h"
#include "match/MatchScene.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

TEST(BotMatch, FourMinutesOfPlayBringGoalsBothWaysAndNoErrors) {
    for (int seed : {1, 7}) {
        clearLogRing();
        test::MatchScene m;
        engine().random().setSeed(seed);
        AutoplayBot& bot = m.scene->create("Bot").addComponent<AutoplayBot>();
        int frames = 0, framesWithBall = 0;
        int stillFor = 0, longestStill = 0;  // frames of running play with the ball nearly at rest
        while (engine().time().gameTime < 240 && frames < 40000) {
            m.engine.frames(1);
            ++frames;
            if (SP_Script::ball) {
                ++framesWithBall;
                Vec2 p = SP_Script::ball->transform().position().xy();
                ASSERT_LT(std::abs(p.x), 5.31f) << "seed " << seed << " frame " << frames;
                ASSERT_LT(p.y, 10.11f) << "seed " << seed << " frame " << frames;
                bool still = engine().time().timeScale > 0 && SP_Script::ball->velocity().length() < 1;
                stillFor = still ? stillFor + 1 : 0;
                longestStill = std::max(longestStill, stillFor);
            }
        }
        EXPECT_GE(engine().time().gameTime, 240) << "seed " << seed << ": play went on";
        EXPECT_GT(SP_Script::playerScore, 0) << "seed " << seed;
        EXPECT_GT(SP_Script::opponentsScore, 0) << "seed " << seed;
        EXPECT_GT(bot.flicks(), 20) << "seed " << seed;
        EXPECT_EQ(bot.continues(), SP_Script::opponentsScore + 1) << "kick-off and one per lost ball";
        EXPECT_GT(framesWithBall, frames * 9 / 10) << "seed " << seed;
        EXPECT_LT(longestStill, 150) << "seed " << seed << ": the ball was wedged somewhere";
        EXPECT_EQ(loggedErrorCount(), 0) << "seed " << seed;
    }
}

TEST(BotMatch, TheBotTapsContinueOnlyAfterItHasShownAWhile) {
    test::MatchScene m;
    AutoplayBot& bot = m.scene->create("Bot").addComponent<AutoplayBot>();
    m.engine.frames(bot.continueDelay - 1);
    EXPECT_FALSE(SP_Script::ball);
    m.engine.frames(1);
    EXPECT_TRUE(SP_Script::ball);
    EXPECT_EQ(bot.continues(), 1);
}

}  // namespace
}  // namespace korvalo
