// Points, lives and the end of a two-player match, with balls driven into the goal zones by the physics.
#include <gtest/gtest.h>

#include <cmath>

#include "two_player/TwoPlayerRig.h"

namespace korvalo {
namespace {

using test::TwoPlayerRig;

// A ball shot into the goal behind `defender`'s flippers; frames until a goal has taken it.
void scoreAgainst(TwoPlayerRig& rig, int defender) {
    const float towards = defender == 0 ? -1.0f : 1.0f;
    rig.kickOffWithBallAt({0, 8.8f * towards}, {0, 20 * towards});
    ASSERT_TRUE(test::runFramesUntil(
        rig.engine, [] { return !MP_Script::ball; }, 30))
        << "no goal at player " << defender << "'s end";
}

TEST(GoalTrigger_MP, TheGoalAtPlayerZerosEndIsWherePlayerOneScores) {
    TwoPlayerRig rig;
    EXPECT_EQ(rig.goals[0]->playerId, 1);  // "Goal0"
    EXPECT_EQ(rig.goals[1]->playerId, 0);  // "GoalTop"
    EXPECT_FALSE(rig.mp->bottomLights[0]->visible);
    EXPECT_FALSE(rig.mp->bottomLights[1]->visible);
}

TEST(GoalTrigger_MP, APointCheersTakesALifeAndFreezesUntilTheNextTap) {
    struct Case {
        std::array<int, 2> before;
        int defender;
        bool tieCheer;
    };
    const Case cases[] = {
        {{0, 0}, 0, true},  // level scores: the big cheer
        {{1, 1}, 1, true},
        {{1, 0}, 0, false},  // player 1 draws level: an ordinary cheer
        {{0, 1}, 0, false},
    };
    for (const Case& c : cases) {
        TwoPlayerRig rig;
        rig.confirm();
        MP_Script::lostBalls = c.before;
        const int scorer = 1 - c.defender;
        const std::string label = std::to_string(c.before[0]) + ":" + std::to_string(c.before[1]);
        scoreAgainst(rig, c.defender);
        EXPECT_TRUE(rig.scene->findAllWithTag("ball").empty()) << label;
        std::array<int, 2> after = c.before;
        ++after[static_cast<std::size_t>(scorer)];
        EXPECT_EQ(MP_Script::lostBalls, after) << label;

        GoalTrigger_MP& goal = *rig.goals[static_cast<std::size_t>(c.defender)];
        EXPECT_TRUE(goal.goalSound->isPlaying()) << label;
        if (c.tieCheer)
            EXPECT_EQ(goal.goalSound->clip, "cheer3") << label;
        else
            EXPECT_TRUE(goal.goalSound->clip == "cheer1" || goal.goalSound->clip == "cheer2") << label;
        EXPECT_GE(goal.goalSound->pitch, 0.86f) << label;
        EXPECT_LE(goal.goalSound->pitch, 1.06f) << label;

        EXPECT_EQ(engine().time().timeScale, 0) << label;
        EXPECT_TRUE(rig.mp->clickToContinueButton->object().activeSelf()) << label;
        EXPECT_TRUE(rig.mp->bottomLights[static_cast<std::size_t>(c.defender)]->visible) << label;
        EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying()) << label;
        // The defender's icons go from the last: the first point against them takes icon 2.
        rig.engine.frames(20);
        const auto& icons = rig.lifeIcons[static_cast<std::size_t>(c.defender)];
        const int taken = 2 - c.before[static_cast<std::size_t>(scorer)];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(icons[i]->object().getComponent<UiImage>()->visible, i != taken)
                << label << " icon " << i;

        // The next tap: a new ball, and the goal light goes out.
        rig.tapContinue();
        EXPECT_TRUE(MP_Script::ball) << label;
        EXPECT_FALSE(rig.mp->bottomLights[static_cast<std::size_t>(c.defender)]->visible) << label;
        EXPECT_TRUE(rig.hello->loopSoundSource->isPlaying()) << label;
    }
}

TEST(GameEnded_MP, TheThirdPointEndsTheMatchWithTheCupAtTheWinnersEdge) {
    struct Case {
        int winner;
        float cupY;     // anchored position, canvas y down from the middle
        float cupTurn;  // degrees about the axis into the screen
    };
    for (const Case& c : {Case{0, 700, 0}, Case{1, -700, 180}}) {
        TwoPlayerRig rig;
        rig.confirm();
        const int loser = 1 - c.winner;
        scoreAgainst(rig, loser);
        scoreAgainst(rig, loser);
        rig.engine.frames(20);
        EXPECT_EQ(rig.livesShown(loser), 1) << c.winner;
        GoalTrigger_MP& goal = *rig.goals[static_cast<std::size_t>(loser)];
        goal.goalSound->stop();  // the second point's cheer
        EXPECT_FALSE(rig.end->cup->object().activeSelf());

        scoreAgainst(rig, loser);
        EXPECT_TRUE(rig.scene->findAllWithTag("ball").empty()) << c.winner;
        EXPECT_EQ(MP_Script::lostBalls[static_cast<std::size_t>(c.winner)], 2) << c.winner;
        EXPECT_FALSE(goal.goalSound->isPlaying()) << c.winner;
        EXPECT_FALSE(rig.mp->bottomLights[static_cast<std::size_t>(loser)]->visible) << c.winner;
        EXPECT_FALSE(rig.mp->clickToContinueButton->object().activeSelf()) << c.winner;
        EXPECT_EQ(engine().time().timeScale, 0) << c.winner;
        EXPECT_TRUE(rig.end->endGameDialogue->activeSelf()) << c.winner;
        EXPECT_TRUE(rig.end->threeWhistles->isPlaying()) << c.winner;
        EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying()) << c.winner;
        EXPECT_TRUE(rig.hello->musicSource->isPlaying()) << c.winner;
        rig.engine.frames(20);
        EXPECT_EQ(rig.livesShown(loser), 0) << c.winner;
        EXPECT_EQ(rig.livesShown(c.winner), 3) << c.winner;

        UiRect& cup = *rig.end->cup;
        EXPECT_TRUE(cup.object().activeInHierarchy()) << c.winner;
        EXPECT_EQ(cup.anchoredPosition, (Vec2{0, c.cupY})) << c.winner;
        EXPECT_EQ(cup.seenTurn().angle, c.cupTurn) << c.winner;
        // As it shows: in the winner's own half, near their edge.
        const float middle = cup.seenCentre().y;
        EXPECT_EQ(middle < 960, c.winner == 1) << c.winner << " cup at " << middle;
        EXPECT_GT(std::abs(middle - 960), 600) << c.winner;
        // Neither the back key nor the menu key does anything on the end screen.
        rig.pause->AndroidBackButton();
        EXPECT_FALSE(rig.pause->PauseMenu->activeSelf()) << c.winner;
    }
}

TEST(GameEnded_MP, TheEndButtonsReloadTheSceneFastOrThroughThePreMatchDialogue) {
    struct Case {
        int button;
        bool dialogueShown;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        TwoPlayerRig rig([] { settings::set(settings::levelID, 4); });
        EXPECT_EQ(settings::get(settings::FromGame), "yes");
        rig.hello->levelButtons[1]->click();
        rig.confirm();
        MP_Script::lostBalls = {2, 1};
        rig.end->GameEND(0);
        // The reload builds the same pitch again under the same build index.
        rig.tapOnScreen(*rig.endButtons[static_cast<std::size_t>(c.button)]);
        rig.engine.frames(1, 0.0);
        HelloScript_MP& hello = *rig.hello;
        EXPECT_FALSE(rig.end->endGameDialogue->activeSelf()) << c.button;
        EXPECT_EQ(hello.HelloCanvas->activeSelf(), c.dialogueShown) << c.button;
        EXPECT_EQ(hello.pms->clickToContinueButton->activeSelf(), !c.dialogueShown) << c.button;
        EXPECT_EQ(hello.levelID, 1) << c.button;
        EXPECT_EQ(settings::get(settings::levelID), 1) << c.button;
        EXPECT_EQ(settings::has(settings::fastRestart), c.button == 0) << c.button;
        if (c.button == 0) {
            EXPECT_EQ(settings::get(settings::fastRestart), "no");
        }
        EXPECT_EQ(MP_Script::lostBalls, (std::array<int, 2>{0, 0})) << c.button;
    }
}

}  // namespace
}  // namespace korvalo
