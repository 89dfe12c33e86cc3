// How the pitch plays in the real scene: flicks, lifted flippers, and walls that hold the ball at any speed
// the game produces.
#include <gtest/gtest.h>

#include <cmath>

#include "match/MatchScene.h"

namespace korvalo {
namespace {

using test::MatchScene;

// The resting flipper's blade in the world: the point `along` units from the hinge towards the tip, lifted by
// the ball's radius and the blade's half thickness there, for a ball lying on it.
Vec2 restingOnFlipper(const HingeJoint& flipper, bool left, float along) {
    const Transform& t = flipper.transform();
    float angle = t.rotationZ() * kDegToRad;
    Vec2 dir{std::cos(angle), std::sin(angle)};
    // The right blade runs from its hinge towards negative x of its own frame, so its direction is
    // reversed. At angle 0 this gives (-1, 0), against (1, 0) for the left blade.
    if (!left) dir = dir * -1.0f;
    Vec2 up{-dir.y, dir.x};
    // Reversing the direction also turned the perpendicular downwards; this second reversal points
    // it up again, from (0, -1) to (0, 1) at angle 0.
    if (!left) up = up * -1.0f;
    // The blade tapers linearly: half thickness 0.225 at the hinge, 0.125 at 1.675 units along,
    // and about 0.165 at 1.0.
    float halfThickness = 0.225f - 0.1f * along / 1.675f;
    // The extra 0.005 leaves a small gap, so the ball does not start out overlapping the blade.
    return t.position().xy() + dir * along + up * (0.3f + halfThickness + 0.005f);
}

TEST(FlipperFeel, AFlickFromARestingBallLeavesInTurbo) {
    for (bool left : {true, false})
        for (float along : {0.8f, 1.1f, 1.4f, 1.6f}) {
            // A fresh scene for each case keeps one flick's ball and flipper motion out of the
            // next.
            MatchScene m;
            m.tapContinue();
            m.engine.frames(20);  // the flippers settle at rest
            HingeJoint& flipper = left ? *m.sp->leftFlipper : *m.sp->rightFlipper;
            RigidBody& ball = *SP_Script::ball;
            ball.setPosition(restingOnFlipper(flipper, left, along));
            ball.setVelocity({0, 0});
            m.engine.frames(1);
            m.sp->FlipperActions(left ? "lu" : "ru");
            Vec2 fastest;
            for (int frame = 0; frame < 20; ++frame) {
                m.engine.frames(1);
                // The peak is kept as a whole vector because the ball may slow down within the 20
                // frames, and its direction at that moment is checked too.
                if (ball.velocity().length() > fastest.length()) fastest = ball.velocity();
            }
            EXPECT_GT(fastest.length(), m.sp->turboSpeed) << (left ? "left " : "right ") << along;
            EXPECT_GT(fastest.y, 0) << "up the pitch";
            EXPECT_LT(fastest.length(), 90) << "not wild";
        }
}

TEST(FlipperFeel, ALiftedFlipperHoldsAgainstItsLimitAndFallsBackToRest) {
    for (bool left : {true, false}) {
        MatchScene m;
        m.tapContinue();
        HingeJoint& flipper = left ? *m.sp->leftFlipper : *m.sp->rightFlipper;
        // The flippers mirror each other: the left one lifts to its upper angle, the right one to
        // its lower angle, and each rests at the opposite limit.
        float lifted = left ? flipper.upperAngle : flipper.lowerAngle;
        float rest = left ? flipper.lowerAngle : flipper.upperAngle;
        m.engine.frames(10);
        EXPECT_NEAR(flipper.jointAngle(), rest, 1.0f);
        m.sp->FlipperActions(left ? "lu" : "ru");
        m.engine.frames(10);
        EXPECT_NEAR(flipper.jointAngle(), lifted, 1.0f);
        // The ball dropped onto the lifted flipper does not push it down.
        SP_Script::ball->setPosition(restingOnFlipper(flipper, left, 1.0f) + Vec2{0, 1.5f});
        SP_Script::ball->setVelocity({0, -8});
        for (int frame = 0; frame < 60; ++frame) {
            m.engine.frames(1);
            // Checked on every frame, so a brief dip under the impact fails as well as a lasting
            // one.
            ASSERT_NEAR(flipper.jointAngle(), lifted, 1.5f) << frame;
        }
        m.sp->FlipperActions(left ? "ld" : "rd");
        m.engine.frames(10);
        EXPECT_NEAR(flipper.jointAngle(), rest, 1.0f);
    }
}

// Takes the ball's position. The pitch is symmetric about x = 0, so one side's limits serve both.
bool outsideThePitch(Vec2 p) {
    float x = std::abs(p.x);
    if (x > 5.31f || p.y > 10.11f || p.y < -10.5f) return true;
    // Below the funnel's slope, outside the drain.
    if (x > 2.51f && x < 5.3f) {
        // The slope falls from y = -5.2 at x = 5.3 to -7.3 at x = 2.5; at x = 4 it lies at -5.2 -
        // 1.3 * 0.75 = -6.175.
        float funnelY = -5.2f - (5.3f - x) * (2.1f / 2.8f);
        if (p.y < funnelY - 0.02f) return true;
    }
    return false;
}

TEST(FlipperFeel, NoSpeedTheGameProducesCarriesTheBallThroughAWall) {
    MatchScene m;
    m.stopClock();
    int trials = 0;
    for (float speed : {40.0f, 70.0f, 120.0f, 200.0f})
        for (Vec2 start : {Vec2{0, 0}, Vec2{-3, 6.5f}, Vec2{1.5f, -6.0f}})
            for (int k = 0; k < 36; ++k) {
                // An earlier trial may have ended with the ball gone, so a new one is brought in
                // first. The reference below is therefore taken anew in each trial.
                if (!SP_Script::ball) m.tapContinue();
                // Directions run 3, 13, ... 353 degrees; the offset of 3 keeps every shot off the
                // exact axes.
                float a = (k * 10 + 3) * kDegToRad;
                RigidBody& ball = *SP_Script::ball;
                ball.setPosition(start);
                ball.setVelocity(Vec2{std::cos(a), std::sin(a)} * speed);
                ++trials;
                for (int frame = 0; frame < 90 && SP_Script::ball; ++frame) {
                    m.engine.frames(1);
                    // The ball can disappear during the frame just run. That ends the trial
                    // without a failure, since only passing through a wall counts.
                    if (!SP_Script::ball) break;
                    Vec2 p = SP_Script::ball->transform().position().xy();
                    ASSERT_FALSE(outsideThePitch(p))
                        << "speed " << speed << " angle " << k * 10 + 3 << " from (" << start.x << ", "
                        << start.y << ") at (" << p.x << ", " << p.y << ")";
                }
            }
    // 4 speeds * 3 starts * 36 angles.
    EXPECT_EQ(trials, 432);
}

TEST(FlipperFeel, AFlipperSwingingIntoAFastBallSendsItBackUp) {
    for (float fall : {20.0f, 45.0f, 70.0f}) {
        MatchScene m;
        m.tapContinue();
        m.engine.frames(10);
        RigidBody& ball = *SP_Script::ball;
        // Measured while the blade is still at rest, before the flick below moves it.
        Vec2 target = restingOnFlipper(*m.sp->leftFlipper, true, 1.2f);
        // Falling onto the blade; the flick meets it halfway.
        ball.setPosition(target + Vec2{0, 1.0f});
        ball.setVelocity({0, -fall});
        m.sp->FlipperActions("lu");
        // Lower than any position that passes the check in the loop, so the first frame with a
        // ball replaces it.
        float highest = -20;
        for (int frame = 0; frame < 40 && SP_Script::ball; ++frame) {
            m.engine.frames(1);
            // Must come before the reference is used again, as it is good only while the ball
            // exists.
            if (!SP_Script::ball) break;
            Vec2 p = ball.transform().position().xy();
            ASSERT_FALSE(outsideThePitch(p)) << fall;
            highest = std::max(highest, p.y);
        }
        EXPECT_TRUE(SP_Script::ball) << "through the blade into the drain, falling at " << fall;
        // The funnel's upper edge is at -5.2, so passing -4 means the ball has climbed clear of
        // it.
        EXPECT_GT(highest, -4.0f) << "falling at " << fall;
    }
}

}  // namespace
}  // namespace korvalo
