// The falling dummies, with the ball passing through their zones under the physics.
#include <gtest/gtest.h>

#include "two_player/TwoPlayerRig.h"

namespace korvalo {
namespace {

using test::TwoPlayerRig;

// A ball sent through dummy `which` (0 lower, 1 upper) from beside it with `velocity`, without gravity; the
// frames until it has left the zone again.
RigidBody& sendThrough(TwoPlayerRig& rig, int which, Vec2 velocity) {
    const Vec3 at = rig.dummies[static_cast<std::size_t>(which)]->object().transform().position();
    const Vec2 start{at.x - velocity.x * 0.1f, at.y - velocity.y * 0.1f};
    RigidBody& ball = rig.kickOffWithBallAt(start, velocity);
    ball.setGravityScale(0);
    rig.engine.frames(12);
    return ball;
}

float tiltOf(const MP_DummyScript& dummy) { return dummy.object().transform().localEulerAngles().x; }

TEST(MP_DummyScript, AStandingDummyTakesTwoThirdsOfTheSpeedAndFallsTheWayTheBallWent) {
    struct Case {
        int which;
        Vec2 velocity;
        float lying;  // the tilt it falls to
    };
    const Case cases[] = {
        {1, {0, 12}, 0},                       // the upper dummy, hit by a rising ball
        {1, {3, -12}, -180},                   // ... by a falling ball
        {0, {-3, 12}, -180},                   // the lower dummy the opposite way
        {0, {0, -12}, 0},    {0, {12, 0}, 0},  // no vertical speed counts as falling
        {1, {-12, 0}, -180},
    };
    for (const Case& c : cases) {
        TwoPlayerRig rig;
        MP_DummyScript& dummy = *rig.dummies[static_cast<std::size_t>(c.which)];
        RigidBody& ball = sendThrough(rig, c.which, c.velocity);
        const std::string label = std::to_string(c.which) + ": " + std::to_string(c.velocity.x) + ", " +
                                  std::to_string(c.velocity.y);
        EXPECT_NEAR(ball.velocity().x, c.velocity.x / 3, 1e-3f) << label;
        EXPECT_NEAR(ball.velocity().y, c.velocity.y / 3, 1e-3f) << label;
        EXPECT_TRUE(dummy.fallen) << label;
        EXPECT_EQ(tiltOf(dummy), c.lying) << label;
        EXPECT_EQ(dummy.rb2d.get(), &ball) << label;
        EXPECT_TRUE(dummy.audioSource->isPlaying()) << label;
        EXPECT_TRUE(dummy.audioSource->clip == "dummy_fall1" || dummy.audioSource->clip == "dummy_fall2")
            << label;
        // The other dummy stands where it stood.
        const MP_DummyScript& other = *rig.dummies[static_cast<std::size_t>(1 - c.which)];
        EXPECT_FALSE(other.fallen) << label;
        EXPECT_EQ(tiltOf(other), c.which == 1 ? 75 : -75) << label;
    }
}

TEST(MP_DummyScript, ALyingDummyLetsTheBallPassAtFullSpeed) {
    TwoPlayerRig rig;
    MP_DummyScript& upper = *rig.dummies[1];
    RigidBody& ball = sendThrough(rig, 1, {0, 12});
    ASSERT_TRUE(upper.fallen);
    ball.setPosition({0, 3});
    ball.setVelocity({0, 12});
    rig.engine.frames(12);
    EXPECT_NEAR(ball.velocity().y, 12, 1e-3f);
    EXPECT_EQ(tiltOf(upper), 0);
}

TEST(MP_DummyScript, ItGetsUpAfterThreeSecondsInEighteenTurns) {
    TwoPlayerRig rig;
    MP_DummyScript& lower = *rig.dummies[0];
    sendThrough(rig, 0, {0, 12});  // rising: the lower dummy falls to -180 and turns back by +5 a step
    ASSERT_EQ(tiltOf(lower), -180);
    // The match freezes for a while (a goal, the pause menu): the dummy lies on.
    engine().time().timeScale = 0;
    rig.engine.frames(300);
    EXPECT_EQ(tiltOf(lower), -180);
    engine().time().timeScale = 1;
    ASSERT_TRUE(test::runFramesUntil(
        rig.engine, [&] { return tiltOf(lower) != -180; }, 200));
    EXPECT_EQ(lower.audioSource->clip, "dummy_up");
    EXPECT_TRUE(lower.fallen);
    float last = tiltOf(lower);
    EXPECT_EQ(last, -175);
    int turns = 1;
    while (lower.fallen && turns < 40) {
        rig.engine.frames(1);
        if (tiltOf(lower) != last && lower.fallen) {
            EXPECT_EQ(tiltOf(lower), last + 5);
            last = tiltOf(lower);
            ++turns;
        }
    }
    EXPECT_EQ(turns, 18);
    EXPECT_EQ(last, -90);
    EXPECT_FALSE(lower.fallen);
    EXPECT_EQ(tiltOf(lower), 75);  // standing, as the lower dummy stands

    // Standing again, it takes the next ball.
    RigidBody& ball = sendThrough(rig, 0, {0, -9});
    EXPECT_TRUE(lower.fallen);
    EXPECT_NEAR(ball.velocity().y, -3, 1e-3f);
}

TEST(MP_DummyScript, SomethingWithoutABodyKnocksItOverAsAFallingBallWould) {
    TwoPlayerRig rig;
    SceneObject& loose = rig.scene->create("Loose");
    auto& collider = loose.addComponent<CircleCollider>();
    rig.engine.frames(1, 0.0);
    ASSERT_EQ(collider.attachedRigidbody(), nullptr);
    MP_DummyScript& upper = *rig.dummies[1];
    upper.onTriggerEnter(collider);
    EXPECT_TRUE(upper.fallen);
    EXPECT_EQ(tiltOf(upper), -180);
    EXPECT_FALSE(upper.rb2d);
}

}  // namespace
}  // namespace korvalo
