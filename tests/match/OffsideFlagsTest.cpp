// The four offside flags as a player meets them: a ball passing through a flag's zone toggles it, the fourth
// raised flag gives offside, which takes a goal back with the yellow indicator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Dump.h"
#include "match/Flag_trigger.h"
#include "match/MatchScene.h"
#include "match/GoalTrigger_SP.h"
#include "match/SP_Script.h"
#include "platform/core/Log.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

// Flag zones are 0.6 wide and the ball's radius is 0.2, so a ball here, 8 units below the nearest
// flags, touches none of them.
constexpr Vec2 kAway{0, -8};
// The index is the flag number used throughout: entry 3 is the mirrored flag, and pass(i) puts the
// ball on the centre of entry i.
const Vec2 kFlagPlaces[] = {{-3, 0}, {3, 0}, {-3, 4}, {3, 4}};
// The indicator starts in this colour, so finding it unchanged means that no goal was taken back.
const Color kRed = Color::rgba8(255, 0, 0, 80);
const Color kYellow = Color::rgba8(255, 255, 0, 80);

// Four flags (the last one mirrored), the goal with its indicator on "DOOR", the offside sign with the flag
// sound and the whistle, an object tagged "flag" that is not one, and a weightless ball waiting away from them.
struct Pitch {
    HeadlessEngine engine;
    Scene* scene = nullptr;
    RigidBody* ball = nullptr;
    UiImage* indicator = nullptr;
    SpriteRenderer* sign = nullptr;
    std::vector<SceneObject*> flags;

    Pitch() {
        // These counters are static and outlive a scene, so they are zeroed before the flags exist
        // and again in the destructor; a count left by one test would bring the next one's offside
        // early.
        Flag_trigger::flagCounter = 0;
        SP_Script::opponentsScore = 0;
        scene = &engine.load([](Scene& s) {
            SceneObject& canvas = s.create("Canvas");
            auto& image = s.create("goal_indicator", &canvas).addComponent<UiImage>();
            image.color = kRed;
            SceneObject& door = s.create("DOOR");
            door.addComponent<GoalTrigger_SP>().goalIndicator = image;
            SceneObject& signObject = s.create("OffsideSign");
            auto& sign = signObject.addComponent<SpriteRenderer>();
            // The order of these two sources matters: sound(0) is the flag sound and sound(1) the
            // whistle.
            signObject.addComponent<AudioSource>().clip = "flag";
            signObject.addComponent<AudioSource>().clip = "offside_whistle";
            for (int i = 0; i < 4; ++i) {
                SceneObject& flag = s.create("Flag" + std::to_string(i + 1));
                flag.tag = "flag";
                flag.transform().setLocalPosition(kFlagPlaces[i]);
                flag.addComponent<SpriteRenderer>().flipX = i == 3;
                auto& zone = flag.addComponent<BoxCollider>();
                zone.size = {0.6f, 0.6f};
                zone.isTrigger = true;
                flag.addComponent<Flag_trigger>().offsideSign = sign;
            }
            // Carries the tag but no Flag_trigger, and stands at 30 degrees so that a drop which
            // turned it to 0 would show.
            SceneObject& decoy = s.create("Pennant");
            decoy.tag = "flag";
            decoy.transform().setLocalEulerAngles({0, 0, 30});
            SceneObject& b = s.create("Ball");
            b.tag = "ball";
            b.transform().setLocalPosition(kAway);
            auto& body = b.addComponent<RigidBody>();
            // Without gravity the ball stays where a test puts it, so only pass() and
            // setPosition() decide which zone it is in.
            body.gravityScale = 0;
            b.addComponent<CircleCollider>().radius = 0.2f;
        });
        engine.frames(1, 0.0);
        ball = scene->find("Ball")->getComponent<RigidBody>();
        indicator = scene->find("Canvas/goal_indicator")->getComponent<UiImage>();
        sign = scene->find("OffsideSign")->getComponent<SpriteRenderer>();
        for (int i = 0; i < 4; ++i) flags.push_back(scene->find("Flag" + std::to_string(i + 1)));
    }
    ~Pitch() {
        Flag_trigger::flagCounter = 0;
        SP_Script::opponentsScore = 0;
    }

    // The ball passes through flag i: one frame inside its zone, one frame out again.
    void pass(int i) {
        // The toggle comes on entering the zone, so the ball has to leave again before a second
        // pass can toggle the same flag. Each call costs two frames, which the timing of the tests
        // counts on.
        ball->setPosition(kFlagPlaces[i]);
        engine.frames(1);
        ball->setPosition(kAway);
        engine.frames(1);
    }
    float angle(int i) const { return flags[i]->transform().localEulerAngles().z; }
    // The field reads true for a raised flag: one pass sets it and a second clears it.
    bool raised(int i) const { return flags[i]->getComponent<Flag_trigger>()->down; }
    AudioSource& sound(int i) const { return *scene->find("OffsideSign")->getComponents<AudioSource>()[i]; }
};

TEST(Flag_trigger, FlagsToggleWithTheirSoundAndTurnInNineFrames) {
    Pitch p;
    // Flag 2 is left out, so the count stops at three and no offside wipes the flags.
    for (int i : {0, 1, 3}) p.pass(i);
    EXPECT_FLOAT_EQ(p.sound(0).pitch, 0.7f);
    // A second pass lowers flag 1: the count goes from 3 to 2 and the sound drops from pitch 0.7
    // to 0.2.
    p.pass(1);
    EXPECT_FLOAT_EQ(p.sound(0).pitch, 0.2f);
    EXPECT_TRUE(p.sound(0).isPlaying());
    EXPECT_EQ(Flag_trigger::flagCounter, 2);
    p.engine.frames(10);
    EXPECT_TRUE(p.raised(0));
    EXPECT_FALSE(p.raised(1));
    EXPECT_FLOAT_EQ(p.angle(0), 90);
    EXPECT_FLOAT_EQ(p.angle(1), 0);
    EXPECT_FLOAT_EQ(p.angle(3), -90) << "a mirrored flag turns the other way";
    EXPECT_FALSE(p.sign->visible);
}

TEST(Flag_trigger, ATogglePartWayThroughARaiseStopsTheRaise) {
    Pitch p;
    p.ball->setPosition(kFlagPlaces[0]);
    p.engine.frames(1);
    p.ball->setPosition(kAway);
    p.engine.frames(3);
    // Proves the raise is under way; from an angle of 0 the check on the lowering below would pass
    // without testing anything.
    ASSERT_GT(p.angle(0), 0);
    p.pass(0);
    std::vector<float> seen;
    for (int frame = 0; frame < 12; ++frame) {
        seen.push_back(p.angle(0));
        p.engine.frames(1);
    }
    // Sorted when read backwards means never rising when read forwards: 20, 10, 0, 0 would pass,
    // 20, 30, 10 would not.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "the lowering flag never turns back up";
    EXPECT_FLOAT_EQ(p.angle(0), 0);
    EXPECT_FALSE(p.raised(0));
}

TEST(Flag_trigger, TheFourthRaisedFlagGivesOffsideAtOnce) {
    struct Case {
        int opponentsScore;
        int after;
        bool yellow;
    };
    // With no goal to take back the score stays at 0 and the indicator stays red; with three, one
    // goes and the indicator turns yellow.
    for (Case c : {Case{0, 0, false}, Case{3, 2, true}}) {
        Pitch p;
        // Set after the Pitch is built, because its constructor zeroes the score.
        SP_Script::opponentsScore = c.opponentsScore;
        for (int i : {0, 1, 2}) p.pass(i);
        // The fourth flag's contact, while the third is still rising.
        p.ball->setPosition(kFlagPlaces[3]);
        p.engine.frames(1);
        const std::string label = "opponent score " + std::to_string(c.opponentsScore);
        EXPECT_EQ(Flag_trigger::flagCounter, 0) << label;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.angle(i), 0) << label << ", flag " << i;
            EXPECT_FALSE(p.raised(i)) << label << ", flag " << i;
        }
        EXPECT_TRUE(p.sign->visible) << label;
        EXPECT_TRUE(p.sound(1).isPlaying()) << label << ": the whistle";
        EXPECT_FLOAT_EQ(p.sound(0).pitch, 1) << label;
        EXPECT_EQ(SP_Script::opponentsScore, c.after) << label;
        EXPECT_EQ(p.indicator->color, c.yellow ? kYellow : kRed) << label;
        EXPECT_FLOAT_EQ(p.scene->find("Pennant")->transform().localEulerAngles().z, 30) << label;

        // No raise that was under way lifts a flag again after the drop.
        p.ball->setPosition(kAway);
        // Longer than a whole nine-frame turn, so a raise still running would have shown itself by
        // now.
        p.engine.frames(12);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.angle(i), 0) << label << ", flag " << i;

        // 1.5 s with the sign, then the yellow indicator 1 s longer: 2.5 s in all (frames since the offside).
        int ran = 12;
        // Takes a frame counted from the offside and runs only the difference: runTo(88) after 12
        // frames runs 76. The targets must therefore grow.
        auto runTo = [&](int frame) {
            p.engine.frames(frame - ran);
            ran = frame;
        };
        // At 60 frames a second the sign's 1.5 s end at frame 90 and the indicator's 2.5 s at
        // frame 150; each change is checked two frames before and two after.
        runTo(88);
        EXPECT_TRUE(p.sign->visible) << label;
        runTo(92);
        EXPECT_FALSE(p.sign->visible) << label;
        runTo(148);
        EXPECT_EQ(p.indicator->color, c.yellow ? kYellow : kRed) << label;
        runTo(152);
        EXPECT_EQ(p.indicator->color, c.yellow ? Color::clear() : kRed) << label;
    }
}

TEST(Flag_trigger, ACounterOutOfRangeIsRepairedAndLogged) {
    for (int wrong : {5, -1}) {
        Pitch p;
        p.pass(0);
        // Emptied after the first pass, so the line found below comes from the contact that met
        // the wrong count.
        clearLogRing();
        Flag_trigger::flagCounter = wrong;
        p.pass(1);
        EXPECT_EQ(Flag_trigger::flagCounter, 0) << wrong;
        EXPECT_FALSE(p.raised(0)) << wrong;
        EXPECT_FALSE(p.raised(1)) << wrong << ": the contact that found it does nothing else";
        auto lines = recentLogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "error: flagCounter was -minus, or bigger than 4 (fixed)"),
                  lines.end())
            << wrong;
    }
}

TEST(Flag_trigger, InTheMatchTheBallAlongTheWallsRaisesTheFlagsAndTheFourthTakesAGoalBack) {
    test::MatchScene m;
    // resetMatchStatics does not cover this counter, so the test zeroes it itself.
    Flag_trigger::flagCounter = 0;
    m.stopClock();
    RigidBody& ball = m.kickOffWithBallAt({0, -4});
    SP_Script::opponentsScore = 1;
    const char* flags[] = {"Flags/FlagLeftHigh", "Flags/FlagRightHigh", "Flags/FlagLeftLow", "Flags/FlagRightLow"};
    for (int i = 0; i < 4; ++i) {
        // The ball is set 0.25 towards the middle on either side: a foot at x 3 gives 2.75, one at
        // -3 gives -2.75.
        Vec3 foot = m.scene->find(flags[i])->transform().position();
        // A ball running down the wall, its centre a little inside the foot.
        ball.setPosition({foot.x > 0 ? foot.x - 0.25f : foot.x + 0.25f, foot.y});
        ball.setVelocity({0, -1});
        m.engine.frames(1);
        ball.setPosition({0, -4});
        ball.setVelocity({0, 0});
        m.engine.frames(1);
        // The fourth contact is left out because offside puts the count straight back to 0, which
        // is checked after the loop.
        if (i < 3) {
            EXPECT_EQ(dumpState()["sp"]["flagCounter"], i + 1) << flags[i];
        }
    }
    EXPECT_EQ(dumpState()["sp"]["flagCounter"], 0);
    EXPECT_EQ(SP_Script::opponentsScore, 0);
    EXPECT_TRUE(m.scene->find("OffsideSign")->getComponent<SpriteRenderer>()->visible);
    EXPECT_EQ(m.sp->goalIndicator->color, kYellow);
    m.engine.frames(1);
    EXPECT_EQ(m.sp->scoreTextOp->text, "0") << "the board shows the goal taken back";
}

}  // namespace
}  // namespace korvalo
