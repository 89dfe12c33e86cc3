// The holiday props and the self-running scenery: the snowman, the fir tree's lights, the holiday lights, the
// bonfire and the spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "scenery/Generator.h"
#include "scenery/NY_Lights.h"
#include "scenery/SnowMan_Hit.h"
#include "scenery/Tongal_script.h"
#include "scenery/Yolka_Hit.h"
#include "scenery/PropPitch.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

using Holiday = test::PropPitch;

void solid(SceneObject& prop) { prop.addComponent<CircleCollider>().radius = 0.5f; }

void snowman(Scene&, SceneObject& o) {
    solid(o);
    // 10 degrees is none of the angles that the ball positions below produce, so the starting pose
    // can be told apart from a turn towards the ball.
    o.transform().setLocalEulerAngles({0, 0, 10});
    o.addComponent<SpriteRenderer>().picture = "snowman.svg";
    o.addComponent<AudioSource>().clip = "ouch1";
    auto& s = o.addComponent<SnowMan_Hit>();
    s.normalSprite = "snowman.svg";
    s.hitSprite = "snowman_hit.svg";
}

// Looks the prop up again on every call and holds only a reference, so the Holiday has to outlive
// it.
struct SnowmanView {
    Holiday& h;
    float angle() const { return h.prop().transform().eulerAngles().z; }
    const std::string& picture() const { return h.prop().getComponent<SpriteRenderer>()->picture; }
};

TEST(SnowMan_Hit, TurnsItsDownwardSideToTheBallOnceThereIsOne) {
    // This target is static and outlives any one scene. Each test that sets it clears it at its
    // end, so that no later test starts with a ball whose engine is gone.
    SnowMan_Hit::ballTargetSnowman = nullptr;
    Holiday h(snowman);
    SnowmanView v{h};
    h.engine.frames(5);
    EXPECT_FLOAT_EQ(v.angle(), 10) << "before the first ball the snowman does not turn";
    SnowMan_Hit::ballTargetSnowman = h.scene->find("Ball");
    struct Case {
        Vec2 ball;
        float angle;
    };
    // The angle is the counter-clockwise turn that brings the snowman's down direction (0, -1)
    // round to the ball: a ball at (3, 0) needs 90 degrees and one at (-3, 0) needs 270.
    for (Case c : {Case{{0, -3}, 0}, Case{{3, 0}, 90}, Case{{0, 3}, 180}, Case{{-3, 0}, 270}}) {
        h.ball->setPosition(c.ball);
        h.engine.frames(1);
        EXPECT_NEAR(v.angle(), c.angle, 1e-3f) << c.ball.x << ", " << c.ball.y;
    }
    h.scene->destroy(*h.scene->find("Ball"));
    h.engine.frames(3);
    EXPECT_NEAR(v.angle(), 270, 1e-3f) << "a ball that is gone leaves the last pose";
    SnowMan_Hit::ballTargetSnowman = nullptr;
}

TEST(SnowMan_Hit, ABallHitHoldsTheStartingPoseAndTheHitPictureFor2Point5SecondsFromTheFirstHit) {
    Holiday h(snowman);
    SnowMan_Hit::ballTargetSnowman = h.scene->find("Ball");
    SnowmanView v{h};
    h.hit(3, {-3, 0});
    double first = h.engine.time().gameTime;
    EXPECT_EQ(v.picture(), "snowman_hit.svg");
    EXPECT_FLOAT_EQ(v.angle(), 10);
    EXPECT_TRUE(h.prop().getComponent<AudioSource>()->isPlaying());
    // The second hit comes while the first still holds. If it restarted the wait, the hit picture
    // would stay until first + 3.5 and the check at first + 2.55 would fail.
    h.runTo(first + 1);
    h.hit(3, {-3, 0});
    // 2.45 and 2.55 lie three frames either side of the 2.5 seconds at 60 frames a second, so the
    // checks do not hang on the exact frame of the change.
    h.runTo(first + 2.45);
    EXPECT_EQ(v.picture(), "snowman_hit.svg");
    EXPECT_FLOAT_EQ(v.angle(), 10);
    h.runTo(first + 2.55);
    EXPECT_EQ(v.picture(), "snowman.svg");
    EXPECT_NEAR(v.angle(), 270, 1e-3f) << "following the ball again";
    SnowMan_Hit::ballTargetSnowman = nullptr;
}

TEST(SnowMan_Hit, OnlyTheBallMakesItLookUp) {
    Holiday h(snowman, "dummy");
    // Harder than the 3 that is enough for the ball, so a weak hit cannot be the reason why
    // nothing happens.
    h.hit(9);
    EXPECT_EQ(h.prop().getComponent<SpriteRenderer>()->picture, "snowman.svg");
    EXPECT_FALSE(h.prop().getComponent<AudioSource>()->isPlaying());
}

void firTree(Scene& s, SceneObject& o) {
    solid(o);
    o.addComponent<SpriteRenderer>().picture = "fir_tree.svg";
    // The lights are a child object with a renderer of their own, found by its name, so they can
    // pulse while the tree's own colour stays as it was.
    s.create("Lights", &o).addComponent<SpriteRenderer>().picture = "fir_lights.svg";
    o.addComponent<AudioSource>().clip = "kick1";
    o.addComponent<Yolka_Hit>();
}

// The largest change of the lights' alpha from one frame to the next over `seconds`: about 0.2 while the
// pulse is fast, under 0.04 while it is slow.
float flicker(Holiday& h, double seconds) {
    SpriteRenderer& lights = *h.scene->find("Prop/Lights")->getComponent<SpriteRenderer>();
    float last = lights.color.a, most = 0;
    double until = h.engine.time().gameTime + seconds;
    // The small margin keeps rounding in the summed frame times from adding one frame too many.
    while (h.engine.time().gameTime < until - 1e-9) {
        h.engine.frames(1);
        // The slow pulse already swings between nearly 0 and 1, so the range of the alpha cannot
        // tell the two speeds apart, but the step from frame to frame can.
        most = std::max(most, std::fabs(lights.color.a - last));
        last = lights.color.a;
    }
    return most;
}

TEST(Yolka_Hit, TheLightsPulseSoftlyAndFastFor4SecondsAfterTheFirstHardHit) {
    Holiday h(firTree);
    SpriteRenderer& lights = *h.scene->find("Prop/Lights")->getComponent<SpriteRenderer>();
    float lowest = 1, highest = 0;
    // 90 frames are 1.5 seconds, long enough for the slow pulse to pass both its lowest and its
    // highest point.
    for (int frame = 0; frame < 90; ++frame) {
        h.engine.frames(1);
        lowest = std::min(lowest, lights.color.a);
        highest = std::max(highest, lights.color.a);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(h.prop().getComponent<SpriteRenderer>()->color, Color{}) << "the tree itself is left alone";
    EXPECT_LT(flicker(h, 1), 0.04f);

    // 7.5 here and 7.51 below enclose the limit and show that it is exclusive: a hit has to be
    // stronger than 7.5 to count.
    h.hit(7.5f);
    EXPECT_FALSE(h.prop().getComponent<AudioSource>()->isPlaying()) << "7.5 is not a hard hit";
    EXPECT_LT(flicker(h, 1), 0.04f);

    h.hit(7.51f);
    double first = h.engine.time().gameTime;
    EXPECT_TRUE(h.prop().getComponent<AudioSource>()->isPlaying());
    EXPECT_GT(flicker(h, 1), 0.15f);
    h.runTo(first + 3);
    h.hit(9);
    EXPECT_GT(flicker(h, 0.9), 0.15f);
    // The fast pulse must end 4 seconds after the first hard hit. Had the hit at 3 seconds
    // restarted the wait, the lights would go on flickering until about 7 seconds and this check
    // would fail.
    h.runTo(first + 4.05);
    EXPECT_LT(flicker(h, 0.9), 0.04f) << "slow again 4 s after the first hit, while the second still waits";
}

TEST(Yolka_Hit, ATreeWithoutLightsSaysSoAndOnlySounds) {
    // An error is expected here, so it is kept off the console while the log ring still counts it.
    // The switch is shared by the whole program and has to be turned back on at the end.
    setLogToStderr(false);
    clearLogRing();
    Holiday h([](Scene&, SceneObject& o) {
        solid(o);
        o.addComponent<SpriteRenderer>().color = Color::rgba8(10, 200, 10);
        o.addComponent<AudioSource>().clip = "kick1";
        o.addComponent<Yolka_Hit>();
    });
    h.hit(9);
    h.engine.frames(30);
    EXPECT_TRUE(h.prop().getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(h.prop().getComponent<SpriteRenderer>()->color, Color::rgba8(10, 200, 10));
    // One hit and 30 frames still give a single error, so the missing lights are reported once and
    // not on every frame.
    EXPECT_EQ(loggedErrorCount(), 1);
    setLogToStderr(true);
}

TEST(NY_Lights, FadeInHoldAndFadeOutOnTheGameClock) {
    HeadlessEngine engine;
    engine.load([](Scene& s) {
        SceneObject& o = s.create("Glow");
        o.addComponent<SpriteRenderer>();
        o.addComponent<NY_Lights>();
    });
    SpriteRenderer& glow = *engine.scene().find("Glow")->getComponent<SpriteRenderer>();
    // A frame of zero length lets the component run while the clock still stands at 0, so the
    // frame counts below start from exactly 0 seconds.
    engine.frames(1, 0.0);
    EXPECT_NEAR(glow.color.a, 0, 1e-5f) << "at 0 s";
    struct Case {
        int frame;  // 60 a second
        float alpha;
    };
    int ran = 0;
    // Frames count from the start, so each round runs only the difference. The pattern repeats
    // every 360 frames, or 6 seconds: frame 480 matches 120, at full light, and 660 matches 300,
    // halfway through the fade out.
    for (Case c : {Case{120, 1}, Case{180, 1}, Case{300, 0.5f}, Case{360, 0}, Case{480, 1}, Case{660, 0.5f}}) {
        engine.frames(c.frame - ran);
        ran = c.frame;
        EXPECT_NEAR(glow.color.a, c.alpha, 1e-4f) << "at " << c.frame / 60.0 << " s";
        EXPECT_EQ(glow.color.r, 1);
    }
}

TEST(NY_Lights, ALengthOf0OrLessLeavesTheLightAsItIs) {
    setLogToStderr(false);
    for (float length : {0.0f, -1.5f}) {
        clearLogRing();
        HeadlessEngine engine;
        engine.load([length](Scene& s) {
            SceneObject& o = s.create("Glow");
            // Neither white nor opaque, so a write to either the colour or the alpha would show in
            // the comparison below.
            o.addComponent<SpriteRenderer>().color = Color::rgba8(255, 200, 0, 128);
            o.addComponent<NY_Lights>().length = length;
        });
        engine.frames(200);
        EXPECT_EQ(engine.scene().find("Glow")->getComponent<SpriteRenderer>()->color, Color::rgba8(255, 200, 0, 128))
            << length;
        EXPECT_EQ(loggedErrorCount(), 1) << length;
    }
    setLogToStderr(true);
}

TEST(Tongal_script, TheFlameLoopsThroughItsPicturesInOrder) {
    // The second run has no pictures at all, and there the still picture must simply stay.
    for (const std::vector<std::string>& frames :
         {std::vector<std::string>{"fire1.svg", "fire2.svg", "fire3.svg"}, std::vector<std::string>{}}) {
        HeadlessEngine engine;
        engine.load([&](Scene& s) {
            SceneObject& o = s.create("Fire");
            o.addComponent<SpriteRenderer>().picture = "fire_still.svg";
            o.addComponent<Tongal_script>().tongal = frames;
        });
        SpriteRenderer& fire = *engine.scene().find("Fire")->getComponent<SpriteRenderer>();
        std::vector<std::string> shown;
        for (int frame = 0; frame < 120; ++frame) {
            engine.frames(1);
            // Only changes are recorded, so the list holds the order of the pictures and not how
            // long each one stayed.
            if (shown.empty() || shown.back() != fire.picture) shown.push_back(fire.picture);
        }
        if (frames.empty()) {
            EXPECT_EQ(shown, std::vector<std::string>{"fire_still.svg"});
            continue;
        }
        // Two seconds at 0.12 s a picture, plus up to a frame at each turn: five rounds and a bit.
        ASSERT_GE(shown.size(), 15u);
        // The first entry has to be fire1.svg, so the still picture must already be replaced by
        // the end of the first frame.
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], frames[i % 3]) << i;
    }
}

TEST(Generator, CopiesItsTemplateAtOnceAndThenEveryIntervalBesideItself) {
    HeadlessEngine engine;
    engine.load([](Scene& s) {
        SceneObject& road = s.create("Road");
        // The road lies off the origin and the spawner is turned, so a copy that took the
        // spawner's world position (3, 1) or its 30 degrees would fail the checks below.
        road.transform().setLocalPosition({2, 1});
        SceneObject& spawner = s.create("Spawner", &road);
        spawner.transform().setLocalPosition({1, 0});
        spawner.transform().setLocalEulerAngles({0, 0, 30});
        auto& g = spawner.addComponent<Generator>();
        g.treeTemplate = makeTemplate("Tree");
        g.repeatInterval = 2;
    });
    engine.frames(1, 0.0);
    auto trees = [&] {
        std::vector<SceneObject*> out;
        // Copies land beside the spawner, as children of the road. Destroyed objects are skipped
        // because they may still be in the list.
        for (auto& child : engine.scene().find("Road")->children())
            if (child->name == "Tree" && !child->destroyed()) out.push_back(child.get());
        return out;
    };
    ASSERT_EQ(trees().size(), 1u) << "one at once";
    EXPECT_EQ(trees()[0]->transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(trees()[0]->transform().eulerAngles().z, 0) << "unturned";
    // 119 frames stop just short of the 2 second interval, and the two after them pass it: 121 /
    // 60 is about 2.02 seconds.
    engine.frames(119);
    EXPECT_EQ(trees().size(), 1u);
    engine.frames(2);
    EXPECT_EQ(trees().size(), 2u);
    Generator& g = *engine.scene().find("Road/Spawner")->getComponent<Generator>();
    g.generateBool = false;
    // Four seconds, so two ticks pass without a copy. They are not made up for later: 120 frames
    // after switching on again, there is just one tree more.
    engine.frames(240);
    EXPECT_EQ(trees().size(), 2u) << "switched off: no copies";
    g.generateBool = true;
    engine.frames(120);
    EXPECT_EQ(trees().size(), 3u) << "the next tick copies again";
}

TEST(Generator, AnIntervalOf0OrLessMakesNothingAndSaysSo) {
    setLogToStderr(false);
    for (float interval : {0.0f, -3.0f}) {
        clearLogRing();
        HeadlessEngine engine;
        engine.load([interval](Scene& s) {
            auto& g = s.create("Spawner").addComponent<Generator>();
            g.treeTemplate = makeTemplate("Tree");
            g.repeatInterval = interval;
        });
        engine.frames(60);
        // The spawner has no parent here, so a copy would stand at the top of the scene under this
        // name. Not even the first copy, normally made at once, may appear.
        EXPECT_EQ(engine.scene().find("Tree"), nullptr) << interval;
        EXPECT_EQ(loggedErrorCount(), 1) << interval;
    }
    setLogToStderr(true);
}

}  // namespace
}  // namespace korvalo
