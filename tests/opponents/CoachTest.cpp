// The coach beside the pitch: its head follows a low ball, and a ball that reaches it is thrown back down.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "match/MatchScene.h"
#include "opponents/TrainerLookAt.h"
#include "scenery/SnowMan_Hit.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

// The head stands 13 units above the zone. A ball placed low enough to turn the head can therefore
// stay clear of the zone, and a ball in the zone is never near the head.
constexpr Vec2 kHead{5, 7};
constexpr Vec2 kCoachZone{5, -6};
// About 7.8 units from the zone's centre, far beyond the 0.5 zone radius plus the 0.2 ball radius,
// so a ball moved here has left the zone.
constexpr Vec2 kAway{0, 0};

// The coach's zone low on the right, its head high up (so that the two tests stay apart), a waving hand, and
// a weightless ball published as the ball in play.
struct Coach {
    HeadlessEngine engine;
    Scene* scene = nullptr;
    // This pointer and its neighbours point into the scene held by the engine. Once a test
    // destroys the ball, neither this pointer nor ballAt() may be used.
    RigidBody* ball = nullptr;
    TrainerLookAt* coach = nullptr;

    Coach() {
        TrainerLookAt::ballTargetTrainer = nullptr;
        scene = &engine.load([](Scene& s) {
            SceneObject& c = s.create("Coach");
            c.transform().setLocalPosition(kCoachZone);
            auto& zone = c.addComponent<CircleCollider>();
            zone.radius = 0.5f;
            zone.isTrigger = true;
            c.addComponent<AudioSource>();
            auto& trainer = c.addComponent<TrainerLookAt>();
            trainer.trainerVoices = {"coach1", "coach2"};
            SceneObject& head = s.create("Head");
            head.transform().setLocalPosition(kHead);
            trainer.head = head;
            SceneObject& hand = s.create("Hand", &c);
            hand.addComponent<Animation>().clips = {
                {"wave", 0.5f, false, {{"", AnimProperty::RotationZ, {{0, 0}, {0.25f, 40}, {0.5f, 0}}}}}};
            hand.getComponent<Animation>()->defaultClip = "wave";
            trainer.hand = hand;
            SceneObject& b = s.create("Ball");
            b.tag = "ball";
            b.transform().setLocalPosition(kAway);
            // Without gravity a frame adds nothing to a thrown ball's velocity, so the throw test
            // can compare its speeds with whole numbers exactly.
            b.addComponent<RigidBody>().gravityScale = 0;
            b.addComponent<CircleCollider>().radius = 0.2f;
        });
        engine.frames(1, 0.0);
        ball = scene->find("Ball")->getComponent<RigidBody>();
        coach = scene->find("Coach")->getComponent<TrainerLookAt>();
        // Published only after the first frame, which therefore runs with no ball in play.
        TrainerLookAt::ballTargetTrainer = scene->find("Ball");
    }
    // The static outlives the fixture. The destructor body runs before the members are destroyed,
    // so the reference is dropped while the scene still exists.
    ~Coach() { TrainerLookAt::ballTargetTrainer = nullptr; }

    float headAngle() const { return scene->find("Head")->transform().eulerAngles().z; }
    // Stops the ball before the frame runs, so a throw from an earlier call can't carry it on, and
    // any speed read afterwards arose during this frame.
    void ballAt(Vec2 at) {
        ball->setPosition(at);
        ball->setVelocity({0, 0});
        engine.frames(1);
    }
};

TEST(TrainerLookAt, TheHeadFollowsALowBallAndLooksAheadFromY562) {
    struct Case {
        Vec2 ball;
        float angle;  // degrees; 0 faces down the screen
    };
    // The angle is measured at the head from straight down, positive to the right: atan2(dx, -dy).
    // The ball at (0, 2) is 5 left of and 5 below the head at (5, 7), giving -45; the one at (9,
    // 5.61) is 4 right and 1.39 below, giving 70.838.
    const Case cases[] = {
        {{5, 0}, 0},        // straight below
        {{0, 2}, -45},      // below and to the left
        {{9, 5.61f}, 70.838f},  // just below the line, right of the head
        {{9, 5.62f}, 0},    // exactly at the line: high, the head looks ahead
        {{-4, 8}, 0},       // high up
    };
    for (const Case& c : cases) {
        Coach k;
        k.ballAt({5, 0});
        k.ballAt({1, 1});  // turned away first, so that looking ahead shows
        // The ball at (1, 1) is 4 left of and 6 below the head, which turns it to about -33.7
        // degrees.
        ASSERT_NE(k.headAngle(), 0);
        k.ballAt(c.ball);
        EXPECT_NEAR(k.headAngle(), c.angle, 0.01f) << c.ball.x << ", " << c.ball.y;
    }
}

TEST(TrainerLookAt, WithNoBallInPlayTheHeadKeepsItsLastTurn) {
    Coach k;
    k.ballAt({0, 2});
    // The test doesn't reset ballTargetTrainer, so the frames that follow run with a target whose
    // object has been destroyed.
    k.scene->destroy(*k.scene->find("Ball"));
    k.engine.frames(3);
    EXPECT_NEAR(k.headAngle(), -45, 0.01f);
}

TEST(TrainerLookAt, ABallThatReachesTheCoachIsThrownDownWithAShoutAndAWave) {
    Coach k;
    std::set<int> xs, ys;
    // The throw is random, so one entry proves little. If the ten sideways speeds are about
    // equally likely, the chance that 300 throws miss one of them is far below one in a billion.
    for (int entry = 0; entry < 300; ++entry) {
        k.ballAt(kCoachZone);
        Vec2 v = k.ball->velocity();
        ASSERT_EQ(v.x, std::round(v.x)) << "whole units per second";
        ASSERT_EQ(v.y, std::round(v.y));
        ASSERT_GE(v.x, -5);
        ASSERT_LE(v.x, 4);
        ASSERT_GE(v.y, -3);
        ASSERT_LE(v.y, -1) << "never upwards or level";
        xs.insert(static_cast<int>(v.x));
        ys.insert(static_cast<int>(v.y));
        // Checked on the first entry only, when neither the sound nor the wave can be left over
        // from an earlier throw.
        if (entry == 0) {
            auto* voice = k.scene->find("Coach")->getComponent<AudioSource>();
            EXPECT_TRUE(voice->isPlaying());
            EXPECT_TRUE(voice->clip == "coach1" || voice->clip == "coach2") << voice->clip;
            EXPECT_TRUE(k.scene->find("Coach/Hand")->getComponent<Animation>()->isPlaying("wave"));
        }
        // Takes the ball out of the zone so that the next pass enters it afresh.
        k.ballAt(kAway);
    }
    // Ten values are -5 to 4 and three are -3 to -1. With the bounds checked above, this shows
    // that each whole speed in both ranges occurs, the ends included.
    EXPECT_EQ(xs.size(), 10u);
    EXPECT_EQ(ys.size(), 3u);
}

TEST(TrainerLookAt, InTheMatchTheCoachWatchesTheBallInPlayAndThrowsItBackDown) {
    test::MatchScene m;
    m.stopClock();
    RigidBody& ball = m.kickOffWithBallAt({2, -3});
    EXPECT_EQ(TrainerLookAt::ballTargetTrainer.get(), &ball.object());
    EXPECT_EQ(SnowMan_Hit::ballTargetSnowman.get(), &ball.object());
    SceneObject& head = *m.scene->find("Coach/head");
    m.engine.frames(1);
    float watching = head.transform().eulerAngles().z;
    EXPECT_GT(std::fabs(watching), 1) << "a low ball to the right: the head turns to it";
    Vec3 coach = m.scene->find("Coach")->transform().position();
    ball.setPosition({coach.x + 0.3f, coach.y});
    // Sent upwards on purpose: a downward speed after the frame can then only come from a change
    // of direction.
    ball.setVelocity({0, 2});
    m.engine.frames(1);
    EXPECT_LT(ball.velocity().y, -0.5f) << "thrown back down";
    EXPECT_NEAR(head.transform().eulerAngles().z, 0, 1e-4f) << "a ball up by the coach: he looks ahead";
    // Both statics outlast this test's scene, so they are cleared here while the scene is still
    // alive.
    TrainerLookAt::ballTargetTrainer = nullptr;
    SnowMan_Hit::ballTargetSnowman = nullptr;
}

}  // namespace
}  // namespace korvalo
