// The computer figures' kick zones and the near-miss zones: what a ball gets when it touches them.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"

#include <cmath>
#include <set>
#include <string>

#include "match/MatchScene.h"
#include "match/Near_Miss_Trigger.h"
#include "platform/audio/Mixer.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;
using test::MatchScene;

// A kick zone at the origin, the level set-up on "PLAYERS" with the shared kick source, and a weightless ball
// of mass 1 waiting outside the zone.
struct KickZone {
    HeadlessEngine engine;
    Scene* scene = nullptr;
    RigidBody* ball = nullptr;
    AudioSource* sound = nullptr;

    explicit KickZone(const std::string& ballTag = "ball") {
        test::resetMatchStatics();
        scene = &engine.load([&](Scene& s) {
            SceneObject& players = s.create("PLAYERS");
            auto& ptcs = players.addComponent<Player_Type_Control_Script>();
            ptcs.shootSound = players.addComponent<AudioSource>();
            ptcs.shootSounds = {"kick1", "kick2"};
            ptcs.ouchSounds = {"ouch1", "ouch2"};
            ptcs.robotShootSound = "impulse_shot";
            SceneObject& zone = s.create("zone");
            auto& circle = zone.addComponent<CircleCollider>();
            circle.radius = 0.5f;
            circle.isTrigger = true;
            auto& shot = zone.addComponent<Shoot_n_Hit_trigger>();
            auto& animation = zone.addComponent<Animation>();
            // Both keys hold ScaleX at 1, so a running impulse clip leaves the zone's size alone
            // and every kick meets the same 0.5 radius.
            animation.clips = {{"impulse", 0.3f, false, {{"", AnimProperty::ScaleX, {{0, 1}, {0.3f, 1}}}}}};
            auto& animator = zone.addComponent<Animator>();
            animator.triggers["im"] = "impulse";
            shot.impulsAnim = animator;
            SceneObject& b = s.create("ball");
            b.tag = ballTag;
            b.transform().setLocalPosition({0, 5});
            auto& body = b.addComponent<RigidBody>();
            body.gravityScale = 0;
            body.mass = 1;
            body.bullet = true;
            b.addComponent<CircleCollider>().radius = 0.3f;
        });
        engine.frames(1, 0.0);
        // Looked up by object name and not by tag, so the pointer is found whatever tag the test
        // chose for the ball.
        ball = scene->find("ball")->getComponent<RigidBody>();
        sound = scene->find("PLAYERS")->getComponent<AudioSource>();
    }
    // Tests write statics such as turboBall and speedDecrase after construction. The reset here
    // keeps those values from reaching the next test, and the one in the constructor means a test
    // must set its statics after it builds the KickZone.
    ~KickZone() { test::resetMatchStatics(); }

    // Puts the ball into the zone with `velocity` and runs one frame (two steps): the entry is reported after
    // the first, the kick's force acts in the second.
    void enter(Vec2 velocity) {
        // The centre of the zone, 5 units from the waiting place, so the move is always a fresh
        // entry. A zone of radius 0.5 and a ball of radius 0.3 overlap at once, whatever the
        // velocity.
        ball->setPosition({0, 0});
        ball->setVelocity(velocity);
        engine.frames(1);
    }
    void leave() {
        // Stopping the shared source makes isPlaying() after the next enter() speak for that kick
        // alone. The frame at the end lets the engine see the ball outside; without it the next
        // enter() would be no new entry.
        sound->stop();
        ball->setPosition({0, 5});
        ball->setVelocity({0, 0});
        engine.frames(1);
    }
};

TEST(Shoot_n_Hit_trigger, ANormalBallIsKickedDownWithAForceInTheLevelsRange) {
    struct Case {
        int power;      // opponentMaxShootPower
        int strongest;  // most negative vertical force
        int weakest;
    };
    // The vertical bounds are those of a whole-number draw that starts at -80 and stops one short
    // of -power: 140 gives -80 to -139, 0 gives -80 to -1, and 80 leaves only -80 itself.
    const Case cases[] = {{0, -80, -1}, {80, -80, -80}, {140, -139, -80}, {640, -639, -80}};
    for (const Case& c : cases) {
        KickZone k;
        Shoot_n_Hit_trigger::opponentMaxShootPower = c.power;
        std::set<int> seenX, seenY;
        for (int kick = 0; kick < 400; ++kick) {
            k.enter({0, 0});
            // Mass 1 at 120 steps per second: velocity * 120 is the force of the step.
            Vec2 force = k.ball->velocity() * 120.0f;
            // The ball starts at rest and feels no gravity, so its whole velocity comes from the
            // kick: a force of -80 leaves -0.667, and times 120 that is -80 again. The near-checks
            // below also prove that both components are whole numbers.
            int fx = static_cast<int>(std::lround(force.x)), fy = static_cast<int>(std::lround(force.y));
            ASSERT_NEAR(force.x, fx, 0.01f);
            ASSERT_NEAR(force.y, fy, 0.01f);
            ASSERT_GE(fx, -200) << c.power;
            ASSERT_LE(fx, 199) << c.power;
            ASSERT_GE(fy, c.strongest) << c.power;
            ASSERT_LE(fy, c.weakest) << c.power;
            seenX.insert(fx);
            seenY.insert(fy);
            k.leave();
        }
        // 400 draws from the 400 values -200 to 199 give about 250 different ones, so 100 is
        // passed easily by a real draw and missed by a constant or narrow one.
        EXPECT_GT(seenX.size(), 100u) << c.power;
        if (c.power == 80) {
            EXPECT_EQ(seenY.size(), 1u);
        } else {
            // The narrowest range that reaches this branch has 60 values, -139 to -80, and 400
            // draws hit nearly all of them.
            EXPECT_GT(seenY.size(), 20u) << c.power;
        }
    }
}

TEST(Shoot_n_Hit_trigger, KickSoundsAndTheImpulseShot) {
    for (bool impulse : {false, true}) {
        KickZone k;
        Shoot_n_Hit_trigger::impulseShootEnableBool = impulse;
        std::set<std::string> clips;
        for (int kick = 0; kick < 40; ++kick) {
            // The clip lasts 0.3 seconds, while a kick and the return take only two frames.
            // Without this stop, isPlaying("impulse") could still be reporting an earlier kick.
            k.scene->find("zone")->getComponent<Animation>()->stop();
            k.enter({0, 0});
            EXPECT_TRUE(k.sound->isPlaying());
            // The figure's impulse animation runs on the impulse level only.
            EXPECT_EQ(k.scene->find("zone")->getComponent<Animation>()->isPlaying("impulse"), impulse);
            if (impulse) {
                EXPECT_GE(k.sound->pitch, 0.7f);
                EXPECT_LE(k.sound->pitch, 1.0f);
            } else {
                EXPECT_EQ(k.sound->pitch, 1);
            }
            clips.insert(k.sound->clip);
            k.leave();
        }
        // Comparing whole sets asks for two things: no foreign clip was ever set, and over 40
        // kicks both ordinary clips turned up.
        if (impulse)
            EXPECT_EQ(clips, (std::set<std::string>{"impulse_shot"}));
        else
            EXPECT_EQ(clips, (std::set<std::string>{"kick1", "kick2"}));
    }
}

TEST(Shoot_n_Hit_trigger, AKickSetsTheSharedSourceButStartsItOnlyWhenItIsQuiet) {
    KickZone k;
    k.sound->clip = "ouch1";
    k.sound->play();
    // Moves the play position off zero, so that a restart would show as a changed sample count.
    // The equality further down also relies on enter()'s frame leaving the mixer's position where
    // it is.
    Mixer::instance().advance(0.05);
    int playedSoFar = k.sound->timeSamples();
    ASSERT_GT(playedSoFar, 0);
    k.enter({0, 0});
    EXPECT_TRUE(k.sound->clip == "kick1" || k.sound->clip == "kick2");
    EXPECT_TRUE(k.sound->isPlaying());
    EXPECT_EQ(k.sound->timeSamples(), playedSoFar) << "not started again";
    k.leave();
    k.enter({0, 0});
    EXPECT_TRUE(k.sound->isPlaying()) << "quiet again: the next kick starts it";
}

TEST(Shoot_n_Hit_trigger, ATurboBallOnlyLosesSpeedAndKeepsItsDirection) {
    struct Case {
        float speedDecrase;
        bool impulse;
        Vec2 velocity;
    };
    // The divisor is drawn between 1.05 and speedDecrase. The first ball has speed 30, so with 1.2
    // it leaves the contact at a speed between 25 and about 28.6.
    const Case cases[] = {
        {1.2f, false, {18, 24}},
        {1.41f, false, {-30, 5}},
        {1.05f, false, {0, 40}},  // the bounds meet: always 1.05
        {1.35f, true, {3, -50}},  // the impulse level: slowed silently
    };
    for (const Case& c : cases) {
        KickZone k;
        Shoot_n_Hit_trigger::speedDecrase = c.speedDecrase;
        Shoot_n_Hit_trigger::impulseShootEnableBool = c.impulse;
        SP_Script::turboBall = true;
        float lowest = 10, highest = 0;
        for (int contact = 0; contact < 60; ++contact) {
            k.ball->setPosition({0, 0});
            k.ball->setVelocity(c.velocity);
            k.engine.frames(1);
            Vec2 v = k.ball->velocity();
            float d = c.velocity.length() / v.length();
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
            // A cross product of zero only says that the two velocities lie on one line; the
            // positive dot product below rules out a ball sent back the way it came.
            EXPECT_NEAR(v.x * c.velocity.y - v.y * c.velocity.x, 0, 1e-3f) << "direction kept";
            EXPECT_GT(v.x * c.velocity.x + v.y * c.velocity.y, 0);
            EXPECT_EQ(k.sound->isPlaying(), !c.impulse);
            if (!c.impulse) {
                EXPECT_TRUE(k.sound->clip == "ouch1" || k.sound->clip == "ouch2") << k.sound->clip;
            }
            k.leave();
        }
        EXPECT_GE(lowest, 1.05f - 1e-4f) << c.speedDecrase;
        EXPECT_LE(highest, c.speedDecrase + 1e-4f) << c.speedDecrase;
        if (c.speedDecrase > 1.1f) {
            EXPECT_GT(highest - lowest, 0.02f) << "the divisor is drawn";
        }
    }
}

// Covers the normal kick and the turbo slowing in turn. With gravity off, an untouched ball keeps
// exactly {0, 10}, so the velocities can be compared without a tolerance.
TEST(Shoot_n_Hit_trigger, ABodyNotTaggedBallPassesWithoutEffect) {
    KickZone k("Untagged");
    for (bool turbo : {false, true}) {
        SP_Script::turboBall = turbo;
        k.enter({0, 10});
        EXPECT_EQ(k.ball->velocity(), (Vec2{0, 10}));
        EXPECT_FALSE(k.sound->isPlaying());
        k.leave();
    }
}

// In the real scene: a rising turbo ball flies through a figure (layer 15 does not meet the figures' bodies)
// and is slowed by its kick zone on the way.
TEST(Shoot_n_Hit_trigger, ARisingTurboBallPassesThroughAFigureAndIsSlowedByItsKickZone) {
    MatchScene m;
    Shoot_n_Hit_trigger::speedDecrase = 1.3f;
    SceneObject* midfielder = m.scene->find("PLAYERS/Midfielder");
    ASSERT_NE(midfielder, nullptr);
    Vec2 at = midfielder->transform().position().xy();
    RigidBody& ball = m.kickOffWithBallAt({at.x, at.y - 2.0f}, {0, 40});
    float before = 0;
    bool passed = m.runUntil(
        [&] {
            // Keeps the last speed read while the ball is still more than 1 below the figure. At
            // about 0.67 units a frame, only the first reading or so of the 2 unit run-up
            // qualifies.
            if (ball.transform().position().y < at.y - 1) before = ball.velocity().y;
            return ball.transform().position().y > at.y + 1;
        },
        30);
    ASSERT_TRUE(passed);
    float after = ball.velocity().y;
    EXPECT_GT(after, 0);
    // Slowed by 1.05 to 1.3, and by gravity a little on the way.
    EXPECT_LT(after, before / 1.05f);
    // With 40 before the figure, the speed after it must lie between about 29.8 and 38.1. The
    // extra 1.0 is the allowance for gravity during the passage.
    EXPECT_GT(after, before / 1.3f - 1.0f);
    EXPECT_TRUE(m.on<AudioSource>("KickSound")->isPlaying());
}

// The same figure stops a normal ball: it bounces off and is kicked back down.
TEST(Shoot_n_Hit_trigger, ANormalBallBouncesOffAFigure) {
    MatchScene m;
    SceneObject* midfielder = m.scene->find("PLAYERS/Midfielder");
    Vec2 at = midfielder->transform().position().xy();
    RigidBody& ball = m.kickOffWithBallAt({at.x, at.y - 1.5f}, {0, 12});
    // A third of a second: unhindered, a ball at 12 would climb about 4 units less what gravity
    // takes, well past the figure 1.5 above. Being below it and falling therefore shows that it
    // was turned back.
    m.engine.frames(20);
    EXPECT_LT(ball.velocity().y, 0);
    EXPECT_LT(ball.transform().position().y, at.y);
}

// A near-miss zone 4 wide and 0.3 high at the origin, with a weightless ball waiting 3 below. The
// test assigns neither the zone's nearMiss source nor a tag for the ball: the trigger finds its
// AudioSource by itself, and no case depends on a tag.
struct NearMissZone {
    HeadlessEngine engine;
    Near_Miss_Trigger* zone = nullptr;
    RigidBody* ball = nullptr;

    NearMissZone() {
        engine.load([](Scene& s) {
            SceneObject& z = s.create("near_miss");
            auto& box = z.addComponent<BoxCollider>();
            box.size = {4, 0.3f};
            box.isTrigger = true;
            z.addComponent<AudioSource>().clip = "near_miss";
            z.addComponent<Near_Miss_Trigger>();
            SceneObject& b = s.create("ball");
            b.transform().setLocalPosition({0, -3});
            auto& body = b.addComponent<RigidBody>();
            body.gravityScale = 0;
            body.bullet = true;
            b.addComponent<CircleCollider>().radius = 0.3f;
        });
        engine.frames(1, 0.0);
        zone = engine.scene().find("near_miss")->getComponent<Near_Miss_Trigger>();
        ball = engine.scene().find("ball")->getComponent<RigidBody>();
    }
};

TEST(Near_Miss_Trigger, PlaysOnlyForABodyRisingFasterThanTen) {
    struct Case {
        float vy;
        bool plays;
    };
    // The limit is strict and looks at the upward part alone. At {2, 10} the full speed is about
    // 10.2, yet the zone stays silent, and a fast fall at -30 is silent too.
    const Case cases[] = {{10, false}, {10.01f, true}, {45, true}, {9, false}, {0, false}, {-30, false}};
    for (const Case& c : cases) {
        NearMissZone n;
        // Rising balls start below the box and falling ones above it. From 0.5 away the gap
        // between ball and box is 0.05, and a ball at 9 covers 0.075 in one step, so it is inside
        // at once.
        n.ball->setPosition({0, c.vy >= 0 ? -0.5f : 0.5f});
        n.ball->setVelocity({2, c.vy});
        n.engine.frames(2);
        EXPECT_EQ(n.zone->ballVerticalSpeed, c.vy) << c.vy;
        EXPECT_EQ(n.zone->nearMiss->isPlaying(), c.plays) << c.vy;
    }
}

}  // namespace
}  // namespace korvalo
