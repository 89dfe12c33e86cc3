// Goals in the real scene: every entry into the goal zone scores, with its cheer, the green indicator and the
// goal text on the LED board; and the board's endless scroll.
#include <gtest/gtest.h>

#include <string>

#include "game/SettingsKeys.h"
#include "match/GoalTrigger_SP.h"
#include "match/MatchScene.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using test::MatchScene;

struct Goal {
    explicit Goal(const std::function<void()>& before = {}) : m(before) {}
    MatchScene m;
    GoalTrigger_SP* goal = m.on<GoalTrigger_SP>("DOOR");
    LED_board* board = m.on<LED_board>("Canvas/LEDBoard/Window/Text");
    TextLabel* caption = m.on<TextLabel>("Canvas/LEDBoard/Window/Text");

    // Sends the ball from below into the net and waits for the goal.
    bool shoot() {
        int before = SP_Script::playerScore;
        if (!SP_Script::ball) m.tapContinue();
        SP_Script::ball->setPosition({0, 9.3f});  // in the goal mouth, above the keeper
        SP_Script::ball->setVelocity({0, 6});
        return m.runUntil([&] { return SP_Script::playerScore > before; }, 30);
    }
    // Takes the ball back out of the zone, into open play below the keeper.
    void clear() {
        SP_Script::ball->setPosition({-3.5f, 7.0f});
        SP_Script::ball->setVelocity({0, 0});
        m.engine.frames(1);
    }
};

TEST(GoalTrigger_SP, AGoalCheersTintsGreenAndLeavesTheBallInPlay) {
    Goal g;
    g.m.tapContinue();
    Ref<RigidBody> ball = SP_Script::ball;
    g.goal->nearMissSound->play();
    ASSERT_TRUE(g.shoot());
    EXPECT_EQ(SP_Script::playerScore, 1);
    EXPECT_EQ(SP_Script::ball.get(), ball.get());
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_EQ(g.goal->goalIndicator->color, Color::rgba8(0, 255, 30, 80));
    EXPECT_TRUE(g.goal->goalSound->isPlaying());
    EXPECT_GE(g.goal->goalSound->pitch, 0.86f);
    EXPECT_LE(g.goal->goalSound->pitch, 1.06f);
    EXPECT_FALSE(g.goal->nearMissSound->isPlaying());
    g.m.engine.frames(1);
    EXPECT_EQ(g.m.on<TextLabel>("Canvas/LEDBoard/ScorePlayer")->text, "1");
    // Green for 2.5 seconds of game time, then clear.
    g.clear();
    g.m.engine.frames(140);
    EXPECT_EQ(g.goal->goalIndicator->color, Color::rgba8(0, 255, 30, 80));
    g.m.engine.frames(10);
    EXPECT_EQ(g.goal->goalIndicator->color, Color::clear());
}

TEST(GoalTrigger_SP, EveryEntryIntoTheGoalZoneScores) {
    Goal g;
    for (int goals = 1; goals <= 3; ++goals) {
        ASSERT_TRUE(g.shoot()) << goals;
        EXPECT_EQ(SP_Script::playerScore, goals);
        g.clear();
    }
}

TEST(GoalTrigger_SP, AGoalAtLevelScoresPlaysTheThirdCheer) {
    struct Case {
        int player, opponents;
        bool level;
    };
    const Case cases[] = {{0, 0, true}, {2, 2, true}, {1, 0, false}, {0, 3, false}, {4, 1, false}};
    for (const Case& c : cases) {
        for (int trial = 0; trial < 6; ++trial) {  // the ordinary cheer is drawn: try a few
            Goal g;
            g.m.tapContinue();
            SP_Script::playerScore = c.player;
            SP_Script::opponentsScore = c.opponents;
            ASSERT_TRUE(g.shoot());
            const std::string& clip = g.goal->goalSound->clip;
            if (c.level)
                EXPECT_EQ(clip, "cheer3") << c.player << ":" << c.opponents;
            else
                EXPECT_TRUE(clip == "cheer1" || clip == "cheer2")
                    << clip << " at " << c.player << ":" << c.opponents;
        }
    }
}

TEST(LED_board, ShowsTheGoalTextStandingStillForTwoAndAHalfSeconds) {
    Goal g;
    ASSERT_TRUE(g.shoot());
    g.clear();
    EXPECT_EQ(g.caption->text, "GOAL ! ! !");
    EXPECT_FALSE(g.board->moveEnabled);
    EXPECT_EQ(g.board->rt->anchoredPosition, g.board->goalPoint);
    g.m.engine.frames(60);
    EXPECT_EQ(g.board->rt->anchoredPosition, g.board->goalPoint);
    g.m.engine.frames(95);
    EXPECT_EQ(g.caption->text, HelloScript_SP::teamNameTextForBoard);
    EXPECT_TRUE(g.board->moveEnabled);
    // It scrolls on from where the goal text stood.
    float x = g.board->rt->anchoredPosition.x;
    EXPECT_LT(x, g.board->goalPoint.x);
    EXPECT_GT(x, g.board->goalPoint.x - 10 * g.board->speed / 60);
}

TEST(LED_board, TheGoalTextLastsTwoAndAHalfSecondsOfGameTimeNotOfRealTime) {
    Goal g;
    ASSERT_TRUE(g.shoot());
    g.m.scene->destroy(SP_Script::ball->object());  // no lost ball freezes the match meanwhile
    engine().time().timeScale = 0.5f;  // the developer's time scale: game time runs at half speed
    g.m.engine.frames(200);            // 3.3 s of real time, 1.7 s of game time
    EXPECT_EQ(g.caption->text, "GOAL ! ! !");
    g.m.engine.frames(110);  // 2.6 s of game time in all
    EXPECT_EQ(g.caption->text, HelloScript_SP::teamNameTextForBoard);
}

TEST(LED_board, ShowsTheTeamsAndTheGoalTextInTheStoredLanguage) {
    {
        Goal g([] {
            settings::set(settings::language, "Rus");
            settings::set(settings::openLevels, 4);
            settings::set(settings::currentLevel, 3);
            settings::set(settings::TeamName, "Dream Team");
        });
        EXPECT_EQ(g.caption->text, "Dream Team - Праздник Новруз ");
        ASSERT_TRUE(g.shoot());
        EXPECT_EQ(g.caption->text, "ГОЛ ! ! !");
    }
    // Nothing stored: the player confirms the empty name field against the first level's opponent, in English.
    Goal english;
    EXPECT_EQ(english.caption->text, " - Backyard Team ");
}

TEST(LED_board, TwoGoalsWithinTheGoalTextShareTheBoard) {
    Goal g;
    ASSERT_TRUE(g.shoot());
    g.clear();
    g.m.engine.frames(60);  // one second later, the second goal
    ASSERT_TRUE(g.shoot());
    g.clear();
    EXPECT_EQ(SP_Script::playerScore, 2);
    g.m.scene->destroy(SP_Script::ball->object());  // no lost ball tints the indicator meanwhile
    g.m.engine.frames(90);  // 2.5 s after the first goal: its routine puts the team names back
    EXPECT_EQ(g.caption->text, HelloScript_SP::teamNameTextForBoard);
    EXPECT_TRUE(g.board->moveEnabled);
    EXPECT_EQ(g.goal->goalIndicator->color, Color::clear());
    g.m.engine.frames(80);  // the second routine sets the same line again and clears the indicator again
    EXPECT_EQ(g.caption->text, HelloScript_SP::teamNameTextForBoard);
    EXPECT_TRUE(g.board->moveEnabled);
    EXPECT_EQ(g.goal->goalIndicator->color, Color::clear());
}

TEST(LED_board, EachPassRunsFromTheStartPointUntilTheTextHasGoneByAndStartsAgain) {
    MatchScene m;
    auto* board = m.on<LED_board>("Canvas/LEDBoard/Window/Text");
    const float width = LED_board::width;
    EXPECT_GT(width, 0);
    EXPECT_FLOAT_EQ(width, m.on<TextLabel>("Canvas/LEDBoard/Window/Text")->preferredWidth());
    EXPECT_EQ(board->rt->anchoredPosition, board->startPoint);
    m.engine.frames(30);  // frozen before the kick-off: the board stands still
    EXPECT_EQ(board->rt->anchoredPosition, board->startPoint);

    m.tapContinue();
    m.scene->destroy(SP_Script::ball->object());  // no lost ball freezes the match meanwhile
    m.engine.frames(10);
    EXPECT_NEAR(board->rt->anchoredPosition.x, board->startPoint.x - 10 * board->speed / 60, 1e-3f);
    float lowest = board->rt->anchoredPosition.x;
    bool restarted = m.runUntil(
        [&] {
            float x = board->rt->anchoredPosition.x;
            if (x > lowest) return true;
            lowest = x;
            return false;
        },
        3000);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(board->rt->anchoredPosition, board->startPoint);
    // The pass ended on the first frame that found the text's right end past the window's left edge.
    EXPECT_LE(lowest, 5 - width);
    EXPECT_GT(lowest, 5 - width - board->speed / 60 - 1e-3f);
}

TEST(LED_board, ABoardWithoutWidthNeverMoves) {
    MatchScene m;
    auto* board = m.on<LED_board>("Canvas/LEDBoard/Window/Text");
    LED_board::width = 0;
    m.tapContinue();
    m.engine.frames(120);
    EXPECT_EQ(board->rt->anchoredPosition, board->startPoint);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST(GoalTrigger_SP, AShotScoresOnceAndNotAgainOnItsWayBackOut) {
    // Shots from the pitch into the net, slow and fast, straight and at the posts, with the keeper in front.
    struct Shot {
        Vec2 from, velocity;
    };
    const Shot shots[] = {
        {{0, 7.0f}, {0, 12}},        {{0, 7.0f}, {0, 30}},        {{0, 7.0f}, {0, 45}},
        {{-1.0f, 7.0f}, {0.3f, 25}}, {{1.2f, 7.0f}, {-0.2f, 40}}, {{-3.0f, 6.0f}, {6, 22}},
        {{3.0f, 6.0f}, {-7, 30}},    {{0.5f, 6.5f}, {-2, 55}},
    };
    int scoredTwice = 0;
    for (int seed = 1; seed <= 6; ++seed)
        for (const Shot& shot : shots) {
            MatchScene m;
            engine().random().setSeed(seed);
            m.kickOffWithBallAt(shot.from, shot.velocity);
            m.runUntil([] { return SP_Script::playerScore > 0; }, 120);
            if (SP_Script::playerScore == 0) continue;  // saved or missed: not what this checks
            m.engine.frames(240);
            if (SP_Script::playerScore > 1) ++scoredTwice;
            EXPECT_EQ(SP_Script::playerScore, 1)
                << "seed " << seed << " shot from " << shot.from.x << "," << shot.from.y << " at "
                << shot.velocity.x << "," << shot.velocity.y;
        }
    EXPECT_EQ(scoredTwice, 0);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST(Near_Miss_Trigger, AFastBallBesideTheGoalPlaysTheNearMissAndAGoalNeverDoes) {
    struct Shot {
        float x, vx;
        bool goal;  // else it passes beside a post
    };
    const Shot shots[] = {{0, 0, true},      {-0.9f, 0.5f, true}, {1.0f, -1, true},   {0.4f, 2, true},
                          {-2.2f, 0, false}, {2.0f, 0.5f, false}, {-3.4f, -1, false}, {3.0f, 1, false}};
    for (const Shot& shot : shots) {
        MatchScene m;
        auto* goal = m.on<GoalTrigger_SP>("DOOR");
        bool nearMiss = false;
        m.kickOffWithBallAt({shot.x, 7.2f}, {shot.vx, 35});
        for (int f = 0; f < 20; ++f) {
            m.engine.frames(1);
            nearMiss = nearMiss || goal->nearMissSound->isPlaying();
        }
        std::string label = "shot from x " + std::to_string(shot.x);
        EXPECT_EQ(SP_Script::playerScore, shot.goal ? 1 : 0) << label;
        EXPECT_EQ(nearMiss, !shot.goal) << label;
    }
}

}  // namespace
}  // namespace korvalo
