// The two-player match controller on a small two-ended pitch: kick-off and resume, gravity by the ball's
// half, turbo and the aiming help, and four flippers driven by fingers and keys at once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "two_player/TwoPlayerRig.h"

namespace korvalo {
namespace {

using test::TwoPlayerRig;

Vec2 gravity() { return engine().scene()->system<PhysicsScene>().gravity(); }

TEST(MP_Script, SceneStartsFrozenAndTheFirstTapPutsADressedBallIntoPlay) {
    MP_Script::lostBalls = {2, 1};  // left over from an earlier match
    TwoPlayerRig rig;
    EXPECT_EQ(MP_Script::lostBalls, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_FALSE(MP_Script::ball);
    EXPECT_FALSE(rig.mp->turboIndicators[0]->visible);

    rig.hello->levelButtons[3]->click();
    rig.confirm();
    rig.tapContinue();
    ASSERT_TRUE(MP_Script::ball);
    MP_Script::ball->setGravityScale(0);  // it waits at its spawn point
    SceneObject& ball = MP_Script::ball->object();
    EXPECT_EQ(ball.tag, "ball");
    ASSERT_TRUE(rig.mp->posID == 0 || rig.mp->posID == 1);
    EXPECT_EQ(ball.transform().position(), rig.mp->spawnPositions[rig.mp->posID]->transform().position());
    EXPECT_EQ(ball.getComponent<SpriteRenderer>()->picture, "ball_3.svg");
    EXPECT_EQ(ball.getComponent<ParticleEmitter>()->texture, "glow_3.svg");
    EXPECT_EQ(PlayerMoveScript::ball.get(), MP_Script::ball.get());
    EXPECT_EQ(rig.mp->ballGlowParticle.get(), ball.getComponent<ParticleEmitter>());
    EXPECT_TRUE(rig.mp->whistle->isPlaying());
    EXPECT_TRUE(rig.hello->musicSource->isPlaying());
    EXPECT_TRUE(rig.hello->loopSoundSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(rig.mp->clickToContinueButton->object().activeSelf());

    // The spawn point's lamp shows for 2.5 seconds of game time.
    SpriteRenderer& light = *rig.mp->spawnLights[rig.mp->posID];
    EXPECT_TRUE(light.visible);
    rig.engine.frames(149);
    EXPECT_TRUE(light.visible);
    rig.engine.frames(1);
    EXPECT_FALSE(light.visible);
}

TEST(MP_Script, ResumeWithABallInPlaySpawnsNothingAndOnlyLetsTimeAndSoundRun) {
    TwoPlayerRig rig;
    rig.kickOffWithBallAt({1, -3}).setGravityScale(0);
    rig.engine.frames(160);  // the spawn lamp has gone out
    Ref<RigidBody> first = MP_Script::ball;
    const int lamp = rig.mp->posID;
    rig.mp->whistle->stop();
    // As the pause menu leaves the match: frozen, sounds paused, the continue button back.
    rig.pause->PauseMenuDialogueEnable();
    EXPECT_FALSE(rig.hello->musicSource->isPlaying());
    EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying());
    rig.pause->ResumeGame();
    ASSERT_TRUE(rig.mp->clickToContinueButton->object().activeSelf());
    PauseMenuScript::gamePlayTimeScaleValue = 0.5f;

    rig.tapContinue();
    EXPECT_EQ(MP_Script::ball.get(), first.get());
    EXPECT_EQ(rig.scene->findAllWithTag("ball").size(), 1u);
    EXPECT_FALSE(rig.mp->whistle->isPlaying());
    EXPECT_FALSE(rig.mp->spawnLights[lamp]->visible);
    EXPECT_TRUE(rig.hello->musicSource->isPlaying());
    EXPECT_TRUE(rig.hello->loopSoundSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 0.5);
}

TEST(MP_Script, GravityPullsTheBallTowardsTheEndOfItsHalf) {
    struct Case {
        float y;
        float gravityY;
    };
    // A ball exactly on the centre line falls towards player 0.
    for (const Case& c :
         {Case{0.001f, 9.81f}, Case{0, -9.81f}, Case{-0.001f, -9.81f}, Case{6, 9.81f}, Case{-7, -9.81f}}) {
        TwoPlayerRig rig;
        rig.kickOffWithBallAt({1, c.y});
        rig.mp->BallFeatures();
        EXPECT_EQ(gravity(), (Vec2{0, c.gravityY})) << c.y;
    }
}

TEST(MP_Script, ABallInTheUpperHalfFallsTowardsPlayerOne) {
    TwoPlayerRig rig;
    RigidBody& ball = rig.kickOffWithBallAt({1, 2});
    rig.engine.frames(30);
    EXPECT_GT(ball.velocity().y, 3);
    EXPECT_GT(ball.position().y, 2.5f);
}

TEST(MP_Script, TurboLightsLayersAndTheAimingHelpFollowTheBall) {
    struct Case {
        Vec2 velocity;
        bool turbo;
        int layer;
        bool helpRandom;  // armed for a new draw afterwards
    };
    const Case cases[] = {
        {{0, 30}, true, kTurboBallLayer, false},  // exactly turbo speed, rising
        {{30, 0}, true, kTurboBallLayer, false},  // level counts as rising
        {{0, -40}, true, kBallLayer, true},       // a turbo ball going down gets no help
        {{0, 12}, false, kBallLayer, true},
    };
    for (const Case& c : cases) {
        TwoPlayerRig rig;
        rig.kickOffWithBallAt({2, -1}, c.velocity);
        rig.mp->BallFeatures();
        const std::string label = std::to_string(c.velocity.x) + ", " + std::to_string(c.velocity.y);
        EXPECT_EQ(MP_Script::turboBall, c.turbo) << label;
        EXPECT_EQ(rig.mp->turboIndicators[0]->visible, c.turbo) << label;
        EXPECT_EQ(rig.mp->turboIndicators[1]->visible, c.turbo) << label;
        EXPECT_EQ(rig.mp->turboSound->isPlaying(), c.turbo) << label;
        EXPECT_EQ(rig.mp->ballGlowParticle->isPlaying(), c.turbo) << label;
        EXPECT_EQ(MP_Script::ball->object().layer(), c.layer) << label;
        EXPECT_EQ(rig.mp->helpRandom, c.helpRandom) << label;
    }
}

TEST(MP_Script, AimingHelpIsDrawnOncePerAscentAndPullsTowardsTheMiddle) {
    TwoPlayerRig rig;
    RigidBody& ball = rig.kickOffWithBallAt({3, -1}, {0, 40});
    rig.mp->BallFeatures();
    const float help = rig.mp->tempAimingHelpValue_MP;
    EXPECT_GE(help, 0);
    EXPECT_LE(help, 4);
    EXPECT_EQ(help, std::floor(help));
    EXPECT_FALSE(rig.mp->helpRandom);

    // The same ascent keeps its factor; the force of -x * factor acts for one step.
    rig.mp->tempAimingHelpValue_MP = 4;
    ball.setPosition({3, -1});
    ball.setVelocity({0, 40});
    rig.engine.frames(1, 1.0 / 120);
    EXPECT_EQ(rig.mp->tempAimingHelpValue_MP, 4);
    EXPECT_NEAR(ball.velocity().x, -3 * 4 / (120 * ball.bodyMass()), 1e-3f);

    // Turning down loses the help at once; the next ascent draws anew.
    ball.setVelocity({0, -40});
    rig.mp->BallFeatures();
    EXPECT_EQ(ball.object().layer(), kBallLayer);
    EXPECT_TRUE(rig.mp->helpRandom);
    int draws = 0;
    for (int ascent = 0; ascent < 40; ++ascent) {
        ball.setVelocity({0, 40});
        rig.mp->tempAimingHelpValue_MP = -1;
        rig.mp->BallFeatures();
        draws += rig.mp->tempAimingHelpValue_MP >= 0;
        ball.setVelocity({0, -40});
        rig.mp->BallFeatures();
    }
    EXPECT_EQ(draws, 40);
}

TEST(MP_Script, TurboSoundNeverStartsWhileFrozen) {
    TwoPlayerRig rig;
    rig.kickOffWithBallAt({0, -1}, {0, 40});
    engine().time().timeScale = 0;
    rig.mp->BallFeatures();
    EXPECT_TRUE(MP_Script::turboBall);
    EXPECT_FALSE(rig.mp->turboSound->isPlaying());
}

TEST(MP_Script, TwoFingersOnTwoRegionsDriveTwoFlippersAtOnce) {
    TwoPlayerRig rig;
    TwoPlayerRig::dispatchQueuedInput();
    auto& flippers = rig.mp->flippers;
    // Player 0's left quarter and player 1's right quarter, by two fingers in the same frame.
    input().queuePointer(11, {200, 1500}, true);
    input().queuePointer(12, {900, 300}, true);
    rig.engine.frames(1);
    EXPECT_EQ(flippers[0]->motorSpeed, 3200);  // bottom-left swings up under a positive speed
    EXPECT_EQ(flippers[3]->motorSpeed, 3200);  // top-right likewise, seen from player 1
    EXPECT_EQ(flippers[1]->motorSpeed, 0);
    EXPECT_EQ(flippers[2]->motorSpeed, 0);

    // A second finger on player 0's quarter, then the first comes up: the flipper stays up until the last.
    input().queuePointer(13, {300, 1700}, true);
    input().queuePointer(14, {800, 1500}, true);
    rig.engine.frames(1);
    EXPECT_EQ(flippers[1]->motorSpeed, -3200);  // bottom-right swings up under a negative speed
    input().queuePointer(11, {200, 1500}, false);
    rig.engine.frames(5);
    EXPECT_EQ(flippers[0]->motorSpeed, 3200);
    input().queuePointer(13, {300, 1700}, false);
    input().queuePointer(12, {900, 300}, false);
    rig.engine.frames(5);
    EXPECT_EQ(flippers[0]->motorSpeed, -3200);
    EXPECT_EQ(flippers[3]->motorSpeed, -3200);
    EXPECT_EQ(flippers[1]->motorSpeed, -3200);  // still held by finger 14
    EXPECT_EQ(flippers[1]->maxMotorTorque, rig.mp->flipperPower);
}

TEST(MP_Script, EachPlayersKeysWorkTheirOwnFlippers) {
    TwoPlayerRig rig;
    TwoPlayerRig::dispatchQueuedInput();
    input().queueKey(Key::P2FlipperLeft, true);
    input().queueKey(Key::FlipperRight, true);
    rig.engine.frames(1);
    EXPECT_EQ(rig.mp->flippers[2]->motorSpeed, -3200);  // top-left swings up under a negative speed
    EXPECT_EQ(rig.mp->flippers[1]->motorSpeed, -3200);
    EXPECT_EQ(rig.mp->flippers[0]->motorSpeed, 0);
    EXPECT_EQ(rig.mp->flippers[3]->motorSpeed, 0);
    EXPECT_TRUE(rig.mp->flipperDownSound->isPlaying());
    input().queueKey(Key::P2FlipperLeft, false);
    rig.engine.frames(5);
    EXPECT_EQ(rig.mp->flippers[2]->motorSpeed, 3200);
    EXPECT_EQ(rig.mp->flippers[1]->motorSpeed, -3200);
}

TEST(MP_Script, FlipperCallsOutsideTheFlippersChangeNothing) {
    TwoPlayerRig rig;
    for (int id : {-1, 4, 100}) {
        rig.mp->MP_Flipper_Plus(id);
        rig.mp->MP_Flipper_Minus(id);
    }
    for (const Ref<HingeJoint>& flipper : rig.mp->flippers) EXPECT_EQ(flipper->motorSpeed, 0);
}

TEST(MP_Script, WithoutSpawnPointsAKickOffPutsNoBallAndSaysSoOnce) {
    TwoPlayerRig rig({}, [](TwoPlayerRig& r) { r.mp->spawnPositions.clear(); });
    rig.confirm();
    const int errorsBefore = loggedErrorCount();
    rig.tapContinue();
    rig.engine.frames(5);
    EXPECT_FALSE(MP_Script::ball);
    EXPECT_TRUE(rig.scene->findAllWithTag("ball").empty());
    EXPECT_EQ(loggedErrorCount(), errorsBefore + 1);
    EXPECT_NE(recentLogLines().back().find("MP_Script on '"), std::string::npos) << recentLogLines().back();
    EXPECT_NE(recentLogLines().back().find("'spawnPositions' is not wired"), std::string::npos) << recentLogLines().back();
    // The next kick-off finds them missing again and says nothing more.
    rig.mp->clickToContinueButton->object().setActive(true);
    rig.engine.frames(1);
    rig.tapContinue();
    rig.engine.frames(5);
    EXPECT_FALSE(rig.mp->clickToContinueButton->object().activeSelf()) << "the second kick-off ran";
    EXPECT_EQ(loggedErrorCount(), errorsBefore + 1) << "said once, not at every kick-off";
}

}  // namespace
}  // namespace korvalo
