// The single-player match controller in the real scene: kick-off and resume, flipper actions, turbo, the
// aiming help and the ball's layers, and lost balls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match/MatchScene.h"
#include "platform/app/Input.h"
#include "platform/ui/UiInput.h"

namespace korvalo {
namespace {

using test::MatchScene;

// The scores are static, so they outlive a scene. They are set before the scene is built, so the
// zeros below can only come from the scene's own start.
TEST(SP_Script, SceneStartsFrozenWithScoresAtZeroAndTheContinueButtonWaiting) {
    SP_Script::playerScore = 4;  // left over from an earlier match
    SP_Script::opponentsScore = 2;
    MatchScene m;
    EXPECT_EQ(SP_Script::playerScore, 0);
    EXPECT_EQ(SP_Script::opponentsScore, 0);
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(m.continueButton->isActiveAndEnabled());
    EXPECT_FALSE(SP_Script::ball);
    EXPECT_EQ(m.on<TextLabel>("Canvas/LEDBoard/ScorePlayer")->text, "0");
    EXPECT_FALSE(m.on<SpriteRenderer>("BottomLight")->visible);
    EXPECT_FALSE(m.on<SpriteRenderer>("TurboLightLeft")->visible);
    EXPECT_EQ(engine().scene()->system<PhysicsScene>().gravity(), (Vec2{0, -9.81f}));
}

TEST(SP_Script, FirstTapSpawnsADressedBallAtASpawnPointAndLetsTimeRun) {
    MatchScene m;
    m.tapContinue();
    ASSERT_TRUE(SP_Script::ball);
    SceneObject& ball = SP_Script::ball->object();
    EXPECT_EQ(ball.tag, "ball");
    EXPECT_EQ(m.scene->findAllWithTag("ball").size(), 1u);
    // posID indexes both the spawn points and the spawn lights, so it has to be in range before it
    // is used below.
    ASSERT_TRUE(m.sp->posID == 0 || m.sp->posID == 1);
    Vec3 spawn = m.sp->spawnPositions[m.sp->posID]->transform().position();
    EXPECT_EQ(ball.transform().position(), spawn);
    EXPECT_EQ(ball.getComponent<SpriteRenderer>()->picture, m.sp->ptcs->currentBallSprite);
    EXPECT_EQ(ball.getComponent<ParticleEmitter>()->texture, m.sp->ptcs->currentBallGlowTexture);
    // The player's move script and the match controller each keep their own reference to the ball.
    // Both must name the same body, or the two scripts would act on different balls.
    EXPECT_EQ(PlayerMoveScript::ball.get(), SP_Script::ball.get());
    EXPECT_EQ(m.sp->ballGlowParticle.get(), ball.getComponent<ParticleEmitter>());
    EXPECT_EQ(m.sp->ballSoundSource->clip, "ball_added");
    EXPECT_TRUE(m.sp->ballSoundSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(m.continueButton->object().activeSelf());

    // The spawn light of that point shows for 2.5 seconds of game time.
    SpriteRenderer& light = *m.sp->spawnLights[m.sp->posID];
    EXPECT_TRUE(light.visible);
    // At 60 frames a second 2.5 seconds are 150 frames, so the light is still on after 149 and
    // goes out on the next one.
    m.engine.frames(149);
    EXPECT_TRUE(light.visible);
    m.engine.frames(1);
    EXPECT_FALSE(light.visible);
}

TEST(SP_Script, BallsEnterAtBothSpawnPoints) {
    MatchScene m;
    const Vec3 first = m.sp->spawnPositions[0]->transform().position();
    const Vec3 second = m.sp->spawnPositions[1]->transform().position();
    // If the two points coincided, each ball would count for both and the sum below would be 80
    // instead of 40.
    ASSERT_NE(first, second);
    int atFirst = 0, atSecond = 0;
    for (int kickOff = 0; kickOff < 40; ++kickOff) {
        m.tapContinue();
        ASSERT_TRUE(SP_Script::ball);
        Vec3 at = SP_Script::ball->object().transform().position();
        atFirst += at == first;
        atSecond += at == second;
        // Lost past the flippers: the continue button shows again for the next kick-off.
        SP_Script::ball->setPosition({0.2f, -8.7f});
        SP_Script::ball->setVelocity({0, -20});
        ASSERT_TRUE(m.runUntil([] { return !SP_Script::ball; }, 30));
    }
    // A sum of 40 means that no ball entered anywhere else. The lower bound of 5 leaves room for
    // chance: with an even draw, fewer than 5 of 40 at either point comes up about once in five
    // million runs.
    EXPECT_EQ(atFirst + atSecond, 40);
    EXPECT_GE(atFirst, 5);
    EXPECT_GE(atSecond, 5);
}

TEST(SP_Script, TapWithABallInPlaySpawnsNothingAndOnlyRestoresTimeAndSound) {
    MatchScene m;
    m.tapContinue();
    m.engine.frames(10);
    Ref<RigidBody> first = SP_Script::ball;
    int light = m.sp->posID;
    // With the 10 frames above this makes 160, past the 150 the light lasts, so a light seen later
    // could only come from a new spawn.
    m.engine.frames(150);  // the spawn light has gone out
    // As the pause menu leaves it: frozen, sound paused, the continue button back.
    m.sp->ballSoundSource->stop();
    m.sp->ptcs->musicSource->pause();
    m.sp->ptcs->loopSoundSource->pause();
    engine().time().timeScale = 0;
    m.continueButton->object().setActive(true);
    // Half speed is neither the frozen 0 nor the usual 1, so the time scale checked below can only
    // have been taken from this value.
    PauseMenuScript::gamePlayTimeScaleValue = 0.5f;

    m.tapContinue();
    EXPECT_EQ(SP_Script::ball.get(), first.get());
    EXPECT_EQ(m.scene->findAllWithTag("ball").size(), 1u);
    EXPECT_FALSE(m.sp->ballSoundSource->isPlaying());
    EXPECT_FALSE(m.sp->spawnLights[light]->visible);
    EXPECT_TRUE(m.sp->ptcs->musicSource->isPlaying());
    EXPECT_TRUE(m.sp->ptcs->loopSoundSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 0.5);
    EXPECT_FALSE(m.continueButton->object().activeSelf());
}

TEST(SP_Script, FlipperActionsDriveOneJointAndPlayOneSound) {
    struct Case {
        std::string action;
        bool left;         // which joint moves
        // The flippers mirror each other, so the same movement has opposite signs: up is +3200 on
        // the left and -3200 on the right.
        float motorSpeed;  // degrees per second
        bool upSound;
    };
    const Case cases[] = {
        {"lu", true, 3200, true},
        {"ld", true, -3200, false},
        {"ru", false, -3200, true},
        {"rd", false, 3200, false},
    };
    for (const Case& c : cases) {
        // A new scene for each action keeps the motor speeds and the playing sounds of the
        // previous case out of this one.
        MatchScene m;
        HingeJoint& moved = c.left ? *m.sp->leftFlipper : *m.sp->rightFlipper;
        HingeJoint& other = c.left ? *m.sp->rightFlipper : *m.sp->leftFlipper;
        float otherBefore = other.motorSpeed;
        m.sp->FlipperActions(c.action);
        EXPECT_EQ(moved.motorSpeed, c.motorSpeed) << c.action;
        EXPECT_EQ(moved.maxMotorTorque, m.sp->flipperPower) << c.action;
        EXPECT_EQ(other.motorSpeed, otherBefore) << c.action;
        EXPECT_EQ(m.sp->flipperUpSound->isPlaying(), c.upSound) << c.action;
        EXPECT_EQ(m.sp->flipperDownSound->isPlaying(), !c.upSound) << c.action;
    }
}

// The action must match exactly: capitals, a trailing space, a lone first letter and the empty
// string are all ignored, without a sound and without touching a motor.
TEST(SP_Script, OtherFlipperActionsChangeNothing) {
    for (const std::string action : {"", "LU", "lu ", "up", "l"}) {
        MatchScene m;
        float left = m.sp->leftFlipper->motorSpeed, right = m.sp->rightFlipper->motorSpeed;
        m.sp->FlipperActions(action);
        EXPECT_EQ(m.sp->leftFlipper->motorSpeed, left) << '"' << action << '"';
        EXPECT_EQ(m.sp->rightFlipper->motorSpeed, right) << '"' << action << '"';
        EXPECT_FALSE(m.sp->flipperUpSound->isPlaying());
        EXPECT_FALSE(m.sp->flipperDownSound->isPlaying());
    }
}

TEST(SP_Script, TouchHalvesPressAndReleaseTheirFlipper) {
    MatchScene m;
    auto* left = m.on<PointerRegion>("Canvas/TouchLeft");
    auto* right = m.on<PointerRegion>("Canvas/TouchRight");
    // Two pointer ids stand for two fingers down at once. Letting go of the first must drop the
    // left flipper and leave the right one up, which is why the right motor still reads -3200 at
    // the end.
    left->press(1);
    right->press(2);
    EXPECT_EQ(m.sp->leftFlipper->motorSpeed, 3200);
    EXPECT_EQ(m.sp->rightFlipper->motorSpeed, -3200);
    left->release(1);
    EXPECT_EQ(m.sp->leftFlipper->motorSpeed, -3200);
    EXPECT_EQ(m.sp->rightFlipper->motorSpeed, -3200);
}

// Turbo depends on the length of the velocity, not its direction, and the limit itself counts:
// {18, -24} has length sqrt(324 + 576) = 30 and is turbo, while 29.99 is not.
TEST(SP_Script, TurboFromExactlyTurboSpeed) {
    struct Case {
        Vec2 velocity;
        bool turbo;
    };
    const Case cases[] = {
        {{0, 30}, true},      {{18, -24}, true},  // length exactly 30
        {{0, 29.99f}, false}, {{-30.5f, 0}, true}, {{0, 0}, false},
    };
    for (const Case& c : cases) {
        MatchScene m;
        m.kickOffWithBallAt({0, -1}, c.velocity);
        // Called directly rather than by running a frame, so no physics step can change the
        // velocity first and move a boundary case off its limit.
        m.sp->BallFeatures();
        EXPECT_EQ(SP_Script::turboBall, c.turbo) << c.velocity.x << ", " << c.velocity.y;
        EXPECT_FLOAT_EQ(m.sp->ballSpeed, c.velocity.length());
        EXPECT_EQ(m.sp->indicator1->visible, c.turbo);
        EXPECT_EQ(m.sp->indicator2->visible, c.turbo);
        EXPECT_EQ(m.sp->turboSound->isPlaying(), c.turbo);
        EXPECT_EQ(m.sp->ballGlowParticle->isPlaying(), c.turbo);
    }
}

// Freezing holds back only the sound: the turbo state and its indicator are still worked out from
// the ball's speed.
TEST(SP_Script, TurboSoundNeverStartsWhileFrozen) {
    MatchScene m;
    m.kickOffWithBallAt({0, -1}, {0, 40});
    engine().time().timeScale = 0;
    m.sp->BallFeatures();
    EXPECT_TRUE(SP_Script::turboBall);
    EXPECT_TRUE(m.sp->indicator1->visible);
    EXPECT_FALSE(m.sp->turboSound->isPlaying());
}

TEST(SP_Script, RisingOrLevelTurboBallGetsLayer15AndFallingBallLayer8) {
    struct Case {
        Vec2 velocity;
        int layer;
        // A rising turbo step uses up the draw and leaves this false. Any other step sets it, so
        // the next rising flight gets a new strength.
        bool helpRandom;  // armed for a new draw afterwards
    };
    const Case cases[] = {
        {{30, 0}, 15, false},                           // vertical velocity exactly 0 counts as rising
        {{3, 35}, 15, false}, {{30, -0.01f}, 8, true},  // any downward motion
        {{0, -40}, 8, true},  {{0, 12}, 8, true},       // rising, but not turbo
    };
    for (const Case& c : cases) {
        MatchScene m;
        SP_Script::aimingHelpValue = 14;
        m.kickOffWithBallAt({2, -1}, c.velocity);
        m.sp->BallFeatures();
        EXPECT_EQ(SP_Script::ball->object().layer(), c.layer) << c.velocity.x << ", " << c.velocity.y;
        EXPECT_EQ(m.sp->helpRandom, c.helpRandom) << c.velocity.x << ", " << c.velocity.y;
    }
}

TEST(SP_Script, AimingHelpPullsARisingTurboBallTowardsTheMiddle) {
    struct Case {
        float x;
        float help;
    };
    for (const Case& c : {Case{3, 7}, Case{-4, 20}, Case{1.5f, 0}}) {
        MatchScene m;
        SP_Script::aimingHelpValue = 21;
        RigidBody& ball = m.kickOffWithBallAt({c.x, -1}, {0, 40});
        // With the draw already marked as taken, the step keeps the strength set on the next line
        // instead of replacing it with a random one, which makes the result predictable.
        m.sp->helpRandom = false;  // this flight's strength is drawn already
        m.sp->tempAimingHelpValue_SP = c.help;
        m.engine.frames(1);  // two steps, each with a force of -x * help for the step
        float expected = -2 * c.x * c.help / (120 * ball.bodyMass());
        EXPECT_NEAR(ball.velocity().x, expected, 0.02f + 0.01f * std::abs(expected)) << c.x << " " << c.help;
        EXPECT_EQ(m.sp->tempAimingHelpValue_SP, c.help);
    }
}

TEST(SP_Script, ALevelTurboBallGetsTheHelpForItsStep) {
    MatchScene m;
    SP_Script::aimingHelpValue = 21;
    RigidBody& ball = m.kickOffWithBallAt({-2, -1}, {35, 0});
    m.sp->helpRandom = false;
    m.sp->tempAimingHelpValue_SP = 10;
    // A single step, because a level ball counts as rising only until its vertical velocity drops
    // below 0. The force is 2 * 10 = 20 towards the middle, which adds 20 / 120 divided by the
    // mass to the speed of 35.
    m.engine.frames(1, 1.0 / 120);  // one physics step
    EXPECT_NEAR(ball.velocity().x, 35 + 2 * 10 / (120 * ball.bodyMass()), 1e-3f);
    EXPECT_EQ(m.sp->tempAimingHelpValue_SP, 10);
}

TEST(SP_Script, AimingHelpIsDrawnOncePerRisingFlight) {
    MatchScene m;
    SP_Script::aimingHelpValue = 21;
    RigidBody& ball = m.kickOffWithBallAt({3, -1}, {0, 40});
    m.sp->BallFeatures();
    float help = m.sp->tempAimingHelpValue_SP;
    EXPECT_FALSE(m.sp->helpRandom);
    // The draw gives a whole number from 0 up to one less than aimingHelpValue, here 0 to 20.
    EXPECT_GE(help, 0);
    EXPECT_LE(help, 20);
    EXPECT_EQ(help, std::floor(help));

    // Held for the flight: a second rising step draws nothing new.
    m.sp->tempAimingHelpValue_SP = 7.5f;
    m.sp->BallFeatures();
    EXPECT_EQ(m.sp->tempAimingHelpValue_SP, 7.5f);

    // Falling re-arms the draw; the next rising flight draws again.
    ball.setVelocity({0, -40});
    m.sp->BallFeatures();
    EXPECT_TRUE(m.sp->helpRandom);
    ball.setVelocity({0, 40});
    m.sp->BallFeatures();
    EXPECT_FALSE(m.sp->helpRandom);
    EXPECT_NE(m.sp->tempAimingHelpValue_SP, 7.5f);
}

// Each pass falls once to re-arm the draw and rises once to take it. With seven equally likely
// values, the chance that a given one is missed in 300 flights is (6/7)^300, about 1 in 10^20.
TEST(SP_Script, HelpDrawsCoverTheWholeRange) {
    MatchScene m;
    SP_Script::aimingHelpValue = 7;
    RigidBody& ball = m.kickOffWithBallAt({3, -1}, {0, 40});
    bool seen[7] = {};
    for (int flight = 0; flight < 300; ++flight) {
        ball.setVelocity({0, -40});
        m.sp->BallFeatures();
        ball.setVelocity({0, 40});
        m.sp->BallFeatures();
        int help = static_cast<int>(m.sp->tempAimingHelpValue_SP);
        // These stop the test before a value outside 0 to 6 could index past the end of the array.
        ASSERT_GE(help, 0);
        ASSERT_LT(help, 7);
        seen[help] = true;
    }
    for (int v = 0; v < 7; ++v) EXPECT_TRUE(seen[v]) << v;
}

// A value of 1 leaves 0 as the only possible draw, and a value of 0 leaves an empty range, which
// must also end as no help. The ball stands off the middle at x = 3, so any strength above 0 would
// show as sideways speed.
TEST(SP_Script, AimingHelpValueZeroOrOneGivesNoHelpButTheLayerStillSwitches) {
    for (int value : {0, 1}) {
        MatchScene m;
        SP_Script::aimingHelpValue = value;
        RigidBody& ball = m.kickOffWithBallAt({3, -0.5f}, {0, 35});
        m.sp->BallFeatures();
        EXPECT_EQ(m.sp->tempAimingHelpValue_SP, 0) << value;
        EXPECT_EQ(ball.object().layer(), kTurboBallLayer) << value;
        m.engine.frames(1);
        EXPECT_EQ(ball.velocity().x, 0) << value;
    }
}

TEST(SP_Script, LostBallFreezesTheMatchAndCountsForTheOpponent) {
    MatchScene m;
    m.kickOffWithBallAt({0, -8.9f}, {0, -5});
    ASSERT_TRUE(m.runUntil([] { return !SP_Script::ball; }, 30));
    EXPECT_EQ(SP_Script::opponentsScore, 1);
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(m.continueButton->isActiveAndEnabled());
    EXPECT_TRUE(m.sp->bottomLight->visible);
    EXPECT_EQ(m.sp->goalIndicator->color, Color::rgba8(255, 0, 0, 80));
    EXPECT_EQ(m.sp->ballSoundSource->clip, "ball_lost");
    EXPECT_TRUE(m.sp->ballSoundSource->isPlaying());
    EXPECT_FALSE(m.sp->ptcs->loopSoundSource->isPlaying());
    EXPECT_TRUE(m.sp->ptcs->musicSource->isPlaying());  // the music goes on
    // Frames still run while time is frozen, and the board is read after one of them, whereas the
    // score itself is already right when the ball goes.
    m.engine.frames(1);
    EXPECT_EQ(m.on<TextLabel>("Canvas/LEDBoard/ScoreOpponent")->text, "1");
    EXPECT_TRUE(m.scene->findAllWithTag("ball").empty());

    // The next tap spawns the next ball and clears the lost-ball signs.
    m.tapContinue();
    EXPECT_TRUE(SP_Script::ball);
    EXPECT_FALSE(m.sp->bottomLight->visible);
    EXPECT_EQ(m.sp->goalIndicator->color, Color::clear());
    EXPECT_TRUE(m.sp->ptcs->loopSoundSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 1);
}

// Both balls are lost in the same scene, so the score has to carry over from one kick-off to the
// next.
TEST(SP_Script, TwoEntriesIntoTheLostBallZoneCountTwoGoals) {
    MatchScene m;
    for (int lost = 1; lost <= 2; ++lost) {
        m.kickOffWithBallAt({0.2f, -8.7f}, {0, -20});
        ASSERT_TRUE(m.runUntil([] { return !SP_Script::ball; }, 30)) << lost;
        EXPECT_EQ(SP_Script::opponentsScore, lost);
    }
    m.engine.frames(1);
    EXPECT_EQ(m.on<TextLabel>("Canvas/LEDBoard/ScoreOpponent")->text, "2");
}

TEST(SP_Script, TurboStateOfALostBallStaysUntilTheFirstStepAfterTheNextSpawn) {
    MatchScene m;
    // A speed of 45 is above the turbo limit of 30, so the ball is in turbo when it is lost.
    m.kickOffWithBallAt({0, -8.0f}, {0, -45});
    ASSERT_TRUE(m.runUntil([] { return !SP_Script::ball; }, 30));
    EXPECT_TRUE(SP_Script::turboBall);
    m.engine.frames(5);  // frozen: no physics step runs
    EXPECT_TRUE(SP_Script::turboBall);
    EXPECT_TRUE(m.sp->indicator1->visible);
    m.tapContinue();
    // Spawning does not clear the state. It is worked out again from the new ball's speed in the
    // next physics step, and that ball is slower than turbo.
    EXPECT_TRUE(SP_Script::turboBall);
    m.engine.frames(1);
    EXPECT_FALSE(SP_Script::turboBall);
    EXPECT_FALSE(m.sp->indicator1->visible);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST(SP_Script, FlipperKeysSwingTheirFlipperInTheFrameOfThePress) {
    test::MatchScene m;
    // Input is shared by the whole program, so keys and pointers left by an earlier test are
    // dropped first.
    input().clear();
    uiInput().reset();
    engine().hooks().pollInput = [] {
        input().beginFrame();
        uiInput().dispatch(*engine().scene(), input());
    };
    // The scene starts frozen and this test never taps to continue, so time has to be started by
    // hand for the flippers to move.
    engine().time().timeScale = 1;
    float rest = m.sp->leftFlipper->jointAngle();
    input().queueKey(Key::FlipperLeft, true);
    m.engine.frames(1);
    EXPECT_EQ(m.sp->leftFlipper->motorSpeed, 3200);
    // At 3200 degrees a second a flipper could turn about 53 degrees in one frame, so 10 is a
    // modest demand that still fails if the key took effect a frame late.
    EXPECT_GT(m.sp->leftFlipper->jointAngle(), rest + 10);  // already moving within the frame
    m.engine.frames(3);
    input().queueKey(Key::FlipperLeft, false);
    m.engine.frames(1);
    EXPECT_EQ(m.sp->leftFlipper->motorSpeed, -3200);
    // A tap of a key (down and up within one frame) still swings the flipper and lets it fall 50 ms later.
    input().queueKey(Key::FlipperRight, true);
    input().queueKey(Key::FlipperRight, false);
    m.engine.frames(1);
    EXPECT_EQ(m.sp->rightFlipper->motorSpeed, -3200);
    // Three frames at 60 a second are the 50 ms after which the tapped flipper falls.
    m.engine.frames(3);
    EXPECT_EQ(m.sp->rightFlipper->motorSpeed, 3200);
    // The engine outlives this test, so the hook is removed or it would go on polling input in the
    // tests that follow.
    engine().hooks() = {};
}

}  // namespace
}  // namespace korvalo
