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

}  // namespace
}  // namespace korvalo
