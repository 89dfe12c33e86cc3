// Whole matches in the real scene with the autoplay bot pressing the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/SettingsKeys.h"
#include "match/MatchScene.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

struct Score {
    int player, opponent;
};

// A bot joins every load of the scene, as --autoplay adds one; each reload records the match that ended.
struct BotRun {
    explicit BotRun(float minutes)
        : m(
              [this, minutes] {
                  settings::set(settings::timerValue, minutes);
                  test::MatchScene::dispatchQueuedInput();
                  engine().hooks().sceneLoaded = [this](Scene& scene) {
                      if (loads++ > 0) ended.push_back({SP_Script::playerScore, SP_Script::opponentsScore});
                      bot = scene.create("Autoplay").addComponent<AutoplayBot>();
                  };
              },
              test::MatchScene::PreMatch::Leave) {}
    std::vector<Score> ended;
    int loads = 0;
    Ref<AutoplayBot> bot;  // the bot of the scene now running
    test::MatchScene m;
};

TEST(BotMatch, PlaysMatchAfterMatchUnattendedThroughTheDialoguesAndTheScreen) {
    clearLogRing();
    BotRun run(1);
    int frames = 0, framesWithBall = 0, stillFor = 0, longestStill = 0, flicks = 0;
    while (run.ended.size() < 3 && frames < 60000) {
        const Ref<AutoplayBot> bot = run.bot;
        const int before = bot->flicks();
        run.m.engine.frames(1);
        ++frames;
        if (bot) flicks += bot->flicks() - before;
        if (!SP_Script::ball) continue;
        ++framesWithBall;
        Vec2 p = SP_Script::ball->transform().position().xy();
        ASSERT_LT(std::abs(p.x), 5.31f) << "frame " << frames;
        ASSERT_LT(p.y, 10.11f) << "frame " << frames;
        bool still = engine().time().timeScale > 0 && SP_Script::ball->velocity().length() < 1;
        stillFor = still ? stillFor + 1 : 0;
        longestStill = std::max(longestStill, stillFor);
    }
    ASSERT_EQ(run.ended.size(), 3u) << "three matches of a minute ended and restarted";
    run.m.engine.frames(1);
    int goals = 0, against = 0;
    for (const Score& s : run.ended) {
        EXPECT_NE(s.player, s.opponent) << "a match ends only with the scores apart";
        goals += s.player;
        against += s.opponent;
    }
    EXPECT_GT(goals, 0);
    EXPECT_GT(against, 0);
    EXPECT_GT(flicks, 30) << "the flippers were pressed through the touch halves";
    EXPECT_GT(framesWithBall, frames / 2);
    EXPECT_LT(longestStill, 150) << "the ball was wedged somewhere";
    EXPECT_EQ(settings::get(settings::fastRestart), "no") << "each restart's flag was consumed";
    EXPECT_EQ(settings::get(settings::TeamName), "") << "the dialogue was confirmed as it stood";
    EXPECT_EQ(loggedErrorCount(), 0);
}

TEST(BotMatch, TheBotTapsEachButtonOnlyAfterItHasShownAWhile) {
    BotRun run(2);
    auto* preMatch = run.m.on<HelloScript_SP>("MatchFlow");
    run.m.engine.frames(run.bot->continueDelay - 1);
    EXPECT_TRUE(preMatch->HelloCanvas->activeInHierarchy());
    run.m.engine.frames(3);  // pressed, released, and the click has reached the button
    EXPECT_FALSE(preMatch->HelloCanvas->activeInHierarchy());
    EXPECT_TRUE(run.m.continueButton->isActiveAndEnabled());
    run.m.engine.frames(run.bot->continueDelay - 1);
    EXPECT_FALSE(SP_Script::ball);
    run.m.engine.frames(3);
    EXPECT_TRUE(SP_Script::ball);
    EXPECT_EQ(run.bot->taps(), 2);
}

// The balancing report's player: it flips only at a ball near a flipper, a human's reaction time after it
// came near, and holds the flipper up a while.
TEST(BotMatch, TheNearBallPlayerFlipsAReactionTimeAfterTheBallComesNearAndHoldsTheFlipperUpAWhile) {
    test::MatchScene m;
    m.stopClock();
    test::MatchScene::dispatchQueuedInput();
    Ref<AutoplayBot> bot = m.scene->create("Autoplay").addComponent<AutoplayBot>();
    bot->style = AutoplayBot::Style::NearBall;
    bot->seed = 11;
    bot->reactionFrames[0] = 6;
    bot->reactionFrames[1] = 9;
    bot->nearHoldFrames[0] = 16;
    bot->nearHoldFrames[1] = 20;
    HingeJoint& left = *m.sp->leftFlipper;
    HingeJoint& right = *m.sp->rightFlipper;
    auto lifted = [](const HingeJoint& h, float liftSign) { return h.motorSpeed * liftSign > 0; };

    // A ball up the pitch sets nothing off.
    m.kickOffWithBallAt({-2, 6});
    m.engine.frames(30);
    EXPECT_EQ(bot->flicks(), 0);
    EXPECT_FALSE(lifted(left, 1));

    for (int round = 0; round < 3; ++round) {
        // Coming down just over the middle of the left blade.
        SP_Script::ball->setPosition({-1.55f, -7.2f});
        SP_Script::ball->setVelocity({0, -1});
        const int before = bot->flicks();
        int frames = 0;
        while (!lifted(left, 1) && frames < 60) {
            m.engine.frames(1);
            ++frames;
        }
        ASSERT_TRUE(lifted(left, 1)) << "round " << round;
        EXPECT_EQ(bot->flicks(), before + 1);
        EXPECT_GE(frames, bot->reactionFrames[0]) << "a human does not press at once";
        EXPECT_LE(frames, bot->reactionFrames[1] + 2);
        int held = 0;
        while (lifted(left, 1) && held < 60) {
            m.engine.frames(1);
            ++held;
        }
        EXPECT_GE(held, bot->nearHoldFrames[0]) << "round " << round;
        EXPECT_LE(held, bot->nearHoldFrames[1] + 1);
        EXPECT_FALSE(lifted(right, -1)) << "the ball never came near the right flipper";
        // Up the pitch again: the flipper rests, and the next ball near it is a new one.
        SP_Script::ball->setPosition({-2, 6});
        SP_Script::ball->setVelocity({0, 0});
        m.engine.frames(2);
    }
    EXPECT_EQ(bot->flicks(), 3);
}

}  // namespace
}  // namespace korvalo
