// The street props that answer the ball: the parked car's alarm, the trash can, the tree and the triangle.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "scenery/Car_hit.h"
#include "scenery/Trash_hit_Cat.h"
#include "scenery/TreeHit.h"
#include "scenery/TriangleTrigger.h"
#include "scenery/PropPitch.h"

namespace korvalo {
namespace {

// Shoots a ball at one prop at a time and checks what the prop sounds, lights or turns. The
// builders add colliders and wiring while the scene loads; Prop and Alarm then find the sources
// and lights, and hit and runTo move the game clock on. The car's alarm is drawn by chance, so the
// timing tests hit the car until it goes off and measure from the game time at that moment. runTo
// only goes forward, so the looks along a timeline must come in order of time.
constexpr Vec2 kJustBelow = test::PropPitch::kJustBelow;

struct Prop : test::PropPitch {
    using PropPitch::PropPitch;
    AudioSource& source(const std::string& path, int index = 0) const {
        return *scene->find(path)->getComponents<AudioSource>()[static_cast<std::size_t>(index)];
    }
};

// The bottom edge lies at -0.5. A ball put at kJustBelow has its top at -0.52, so it starts
// outside, 0.02 short, and at 7.5 units a second, 0.125 a frame, it arrives within the first
// frame.
void solidBox(SceneObject& prop) { prop.addComponent<BoxCollider>().size = {2, 1}; }
void zoneBox(SceneObject& prop) {
    auto& box = prop.addComponent<BoxCollider>();
    box.size = {2, 1};
    // As a trigger the box reports the ball but does not stop it; only the cars use the solid box.
    box.isTrigger = true;
}

// A parked car: its body, the sources for impact, siren and chirp, and the headlights.
void car(Scene& s, SceneObject& prop, int sources = 3) {
    solidBox(prop);
    auto& hit = prop.addComponent<Car_hit>();
    SceneObject& sounds = s.create("CarSounds");
    // The order counts: impact, siren, chirp. The sources argument may be 0 to 3, and a lower
    // number leaves the later ones out.
    const char* clips[] = {"kick1", "turbo", "flag"};
    for (int i = 0; i < sources; ++i) sounds.addComponent<AudioSource>().clip = clips[i];
    hit.sounds = sounds;
    hit.headlights = s.create("Headlights", &prop).addComponent<SpriteRenderer>();
}

struct Alarm {
    Prop& p;
    Car_hit& car() const { return *p.prop().getComponent<Car_hit>(); }
    bool lit() const { return p.scene->find("Prop/Headlights")->getComponent<SpriteRenderer>()->visible; }
    AudioSource& siren() const { return p.source("CarSounds", 1); }
    AudioSource& chirp() const { return p.source("CarSounds", 2); }
    // Hard hits until one of them draws the alarm (one in four); the game time it went off.
    double setOff() {
        // Each hit draws once, and 8 units a second is hard enough. After the contact hit runs one
        // more frame, so the time returned can be about a frame late; the looks at the blinking
        // fall in the middle of a phase, well away from its edges.
        for (int tries = 0; tries < 100 && !car().alreadyAlarmed; ++tries) p.hit(8);
        EXPECT_TRUE(car().alreadyAlarmed);
        return p.engine.time().gameTime;
    }
};

TEST(HardHit, FasterThan7Point5UnitsASecondIsHard) {
    struct Case {
        std::string prop;
        std::function<void(Scene&, SceneObject&)> build;
        std::function<bool(Prop&)> reacted;
    };
    const Case cases[] = {
        {"car",
         [](Scene& s, SceneObject& o) { car(s, o); },
         [](Prop& p) { return p.prop().getComponent<Car_hit>()->alreadyAlarmed; }},
        {"trash can",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<AudioSource>();
             o.addComponent<Trash_hit_Cat>().trashSounds = {"ouch1", "kick2"};
         },
         [](Prop& p) { return p.prop().transform().localEulerAngles().z != 0; }},
        {"tree",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<AudioSource>().clip = "kick1";
             o.addComponent<TreeHit>();
         },
         [](Prop& p) { return p.source("Prop").isPlaying(); }},
    };
    for (const Case& c : cases) {
        for (float speed : {7.5f, 7.51f}) {
            Prop p(c.build);
            // The car draws its one-in-four chance at every hit: forty hits.
            for (int i = 0; i < 40; ++i) p.hit(speed);
            // Forty hits of two frames each take 1.33 s, less than the alarm's 3.6 s, so an alarm
            // drawn at the first hit still shows here. With independent draws, the chance that
            // none of the forty draws it is about 1 in 100000.
            EXPECT_EQ(c.reacted(p), speed > 7.5f) << c.prop << " at " << speed;
        }
    }
}

TEST(Car_hit, TheAlarmBlinksNineTimesChirpsAndEndsAt3Point6Seconds) {
    Prop p([](Scene& s, SceneObject& o) { car(s, o); });
    Alarm a{p};
    EXPECT_FALSE(a.lit()) << "the headlights start dark";
    double start = a.setOff();
    EXPECT_TRUE(p.source("CarSounds", 0).isPlaying()) << "the impact";
    EXPECT_TRUE(a.siren().isPlaying());
    std::set<int> litPhases;
    for (int blink = 0; blink < 9; ++blink) {
        // A blink is 0.2 s lit and 0.2 s dark, and the looks fall halfway into each. The last one
        // comes at 8 x 0.4 + 0.3 = 3.5 s, just before the end.
        p.runTo(start + blink * 0.4 + 0.1);
        EXPECT_TRUE(a.lit()) << blink;
        p.runTo(start + blink * 0.4 + 0.3);
        EXPECT_FALSE(a.lit()) << blink;
        // This look is at 2.7 s and the next blink's at 3.1 s, on either side of the chirp.
        if (blink == 6) {
            EXPECT_FALSE(a.chirp().isPlaying());
        }
        if (blink == 7) {
            EXPECT_TRUE(a.chirp().isPlaying()) << "the chirp at 2.8 s";
        }
    }
    EXPECT_TRUE(a.siren().isPlaying());
    p.runTo(start + 3.65);
    EXPECT_FALSE(a.siren().isPlaying());
    EXPECT_FALSE(a.car().alreadyAlarmed);
}

TEST(Car_hit, AFreezeSilencesTheSirenAndANewAlarmOwnsTheCar) {
    Prop p([](Scene& s, SceneObject& o) { car(s, o); });
    Alarm a{p};
    double first = a.setOff();
    p.runTo(first + 1.0);
    p.engine.time().timeScale = 0;
    p.engine.frames(1);
    EXPECT_FALSE(a.siren().isPlaying()) << "a freeze silences the siren at once";
    EXPECT_FALSE(a.car().alreadyAlarmed);
    // The game clock stands during these frames, so the first alarm is left unfinished at about 1
    // s, with some 2.6 s of blinking to go.
    p.engine.frames(30);
    p.engine.time().timeScale = 1;

    // The old alarm is still blinking when a new one goes off: from now on the car is the new alarm's.
    double second = a.setOff();
    // The first alarm would run out at first + 3.6. Only if the new one starts well before that
    // does the old end fall within the new alarm, where it would switch off the siren and the flag
    // if it still had a say.
    ASSERT_LT(second, first + 3.0);
    for (double at = second + 0.1; at < second + 3.5; at += 0.2) {
        p.runTo(at);
        // Looks come at 0.1, 0.3, 0.5 s and so on: 0.1/0.2 gives phase 0, lit, and 0.3/0.2 gives
        // phase 1, dark.
        bool onPhase = static_cast<int>((at - second) / 0.2) % 2 == 0;
        EXPECT_EQ(a.lit(), onPhase) << "the new alarm's blink at " << at - second;
        EXPECT_TRUE(a.siren().isPlaying()) << at - second;
        EXPECT_TRUE(a.car().alreadyAlarmed) << at - second;
    }
    p.runTo(second + 3.65);
    EXPECT_FALSE(a.siren().isPlaying());
    EXPECT_FALSE(a.car().alreadyAlarmed);
}

TEST(Car_hit, OnlyABallSetsTheAlarmOffAndACarWithoutAlarmStaysDark) {
    {
        Prop p([](Scene& s, SceneObject& o) { car(s, o); }, "dummy");
        for (int i = 0; i < 40; ++i) p.hit(9);
        EXPECT_FALSE(p.prop().getComponent<Car_hit>()->alreadyAlarmed);
    }
    {
        Prop p([](Scene& s, SceneObject& o) {
            car(s, o);
            // Set while the scene is being built, before the first frame, so the car already
            // starts without an alarm and leaves the headlights alone.
            o.getComponent<Car_hit>()->canAlarm = false;
        });
        for (int i = 0; i < 40; ++i) p.hit(9);
        EXPECT_FALSE(p.prop().getComponent<Car_hit>()->alreadyAlarmed);
        EXPECT_TRUE(p.scene->find("Prop/Headlights")->getComponent<SpriteRenderer>()->visible)
            << "the headlights keep what the scene gave them";
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.source("CarSounds", i).isPlaying()) << i;
    }
}

TEST(Trash_hit_Cat, AHardHitPushesTheBodyTowardsNegativeXAndTiltsTheCanTo40Degrees) {
    Prop p([](Scene&, SceneObject& o) {
        zoneBox(o);
        o.addComponent<AudioSource>();
        o.addComponent<Trash_hit_Cat>().trashSounds = {"ouch1", "kick2"};
    });
    // The hit helper would stop the ball again after the contact, so the shot is made by hand and
    // the velocity read straight after one frame.
    p.ball->setPosition(kJustBelow);
    p.ball->setVelocity({0, 8});
    p.engine.frames(1);
    // Mass 1: the push of -300 for one step is -2.5 units per second.
    EXPECT_NEAR(p.ball->velocity().x, -2.5f, 1e-4f);
    // Distinct whole-degree angles over the run. The first is taken before another frame runs, and
    // 0 is not in the expected set, so the can has to tilt by its first 10 degrees in the frame of
    // the hit itself.
    std::set<int> angles;
    for (int frame = 0; frame < 30; ++frame) {
        angles.insert(static_cast<int>(p.prop().transform().localEulerAngles().z));
        p.engine.frames(1);
    }
    EXPECT_EQ(angles, (std::set<int>{-10, -20, -30, -40}));
    EXPECT_FLOAT_EQ(p.prop().transform().localEulerAngles().z, -40);
    AudioSource& sound = p.source("Prop");
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(sound.clip == "ouch1" || sound.clip == "kick2") << sound.clip;
}

TEST(TreeHit, AHardHitRustlesAndSwaysUnlessTheTreeDoesNotAnimate) {
    for (bool animate : {true, false}) {
        Prop p([animate](Scene&, SceneObject& o) {
            zoneBox(o);
            o.addComponent<AudioSource>().clip = "kick1";
            auto& sway = o.addComponent<Animation>();
            // The clip rises to 6 degrees at 0.3 s and is back at 0 by 0.6 s. The hit takes only
            // two frames, so a sway it starts is still running when it is checked.
            sway.clips = {{"sway", 0.6f, false, {{"", AnimProperty::RotationZ, {{0, 0}, {0.3f, 6}, {0.6f, 0}}}}}};
            sway.defaultClip = "sway";
            o.addComponent<TreeHit>().animate = animate;
        });
        p.hit(9);
        EXPECT_TRUE(p.source("Prop").isPlaying()) << animate;
        EXPECT_EQ(p.prop().getComponent<Animation>()->isPlaying("sway"), animate);
    }
}

TEST(TriangleTrigger, AnyTouchSoundsAndLightsTheTriangleFor015Seconds) {
    Prop p([](Scene& s, SceneObject& o) {
        zoneBox(o);
        auto& t = o.addComponent<TriangleTrigger>();
        SceneObject& light = s.create("Light", &o);
        t.triangleLight = light.addComponent<SpriteRenderer>();
        t.triangleLight->visible = false;
        t.triangleSound = light.addComponent<AudioSource>();
        t.triangleSound->clip = "flag";
    });
    SpriteRenderer& light = *p.scene->find("Prop/Light")->getComponent<SpriteRenderer>();
    // The ball's top is at -0.4, 0.1 inside the zone, and it stays there. The light goes out after
    // 0.15 s all the same, so it is the entering that lights it, not the staying.
    p.ball->setPosition({0, -0.6f});  // a ball at rest just inside: the triangle answers every touch
    p.engine.frames(1);
    double touched = p.engine.time().gameTime;
    EXPECT_TRUE(light.visible);
    EXPECT_TRUE(p.source("Prop/Light").isPlaying());
    p.runTo(touched + 0.13);
    EXPECT_TRUE(light.visible);
    p.runTo(touched + 0.17);
    EXPECT_FALSE(light.visible);
}

TEST(StreetProps, MissingWiringLeavesOutOnlyWhatIsMissing) {
    struct Case {
        std::string label;
        std::function<void(Scene&, SceneObject&)> build;
        std::function<void(Prop&, const std::string&)> check;  // after hard hits
    };
    auto alarmBlinks = [](Prop& p, const std::string& label) {
        Alarm a{p};
        double start = a.setOff();
        p.runTo(start + 0.1);
        // A car with nothing wired has no headlights to look at; its alarm still has to start and
        // end.
        if (SceneObject* lights = p.scene->find("Prop/Headlights")) {
            EXPECT_TRUE(lights->getComponent<SpriteRenderer>()->visible) << label;
        }
        p.runTo(start + 3.7);
        EXPECT_FALSE(a.car().alreadyAlarmed) << label;
    };
    auto canTilts = [](Prop& p, const std::string& label) {
        p.hit(9);
        p.engine.frames(20);
        EXPECT_FLOAT_EQ(p.prop().transform().localEulerAngles().z, -40) << label;
        // The source, where there is one, stays silent: with a single name in trashSounds the can
        // tilts without a sound.
        if (auto* source = p.prop().getComponent<AudioSource>()) {
            EXPECT_FALSE(source->isPlaying()) << label;
        }
    };
    auto standsStill = [](Prop& p, const std::string& label) {
        for (int i = 0; i < 20; ++i) p.hit(9);
        EXPECT_FLOAT_EQ(p.prop().transform().localEulerAngles().z, 0) << label;
    };
    const Case cases[] = {
        {"a car with no sources", [](Scene& s, SceneObject& o) { car(s, o, 0); }, alarmBlinks},
        {"a car with only the impact", [](Scene& s, SceneObject& o) { car(s, o, 1); }, alarmBlinks},
        {"a car with nothing wired",
         [](Scene&, SceneObject& o) {
             solidBox(o);
             o.addComponent<Car_hit>();
         },
         alarmBlinks},
        {"a trash can with one sound",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<AudioSource>();
             o.addComponent<Trash_hit_Cat>().trashSounds = {"ouch1"};
         },
         canTilts},
        {"a trash can without a source",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<Trash_hit_Cat>().trashSounds = {"ouch1", "kick2"};
         },
         canTilts},
        {"a tree without sound or animation",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<TreeHit>();
         },
         standsStill},
        {"a triangle with nothing wired",
         [](Scene&, SceneObject& o) {
             zoneBox(o);
             o.addComponent<TriangleTrigger>();
         },
         standsStill},
    };
    for (const Case& c : cases) {
        Prop p(c.build);
        c.check(p, c.label);
    }
}

TEST(StreetProps, AZoneEnteredByAColliderWithoutABodyDoesNothing) {
    // The props' zones ride on a moving body here, and pass over a wall that has no body of its own.
    for (int kind = 0; kind < 2; ++kind) {
        Prop p([kind](Scene& s, SceneObject& o) {
            auto& body = o.addComponent<RigidBody>();
            body.gravityScale = 0;
            zoneBox(o);
            o.addComponent<AudioSource>().clip = "kick1";
            if (kind == 0)
                o.addComponent<Trash_hit_Cat>().trashSounds = {"ouch1", "kick2"};
            else
                o.addComponent<TreeHit>();
            SceneObject& wall = s.create("Wall");
            wall.transform().setLocalPosition({0, 4});
            wall.addComponent<BoxCollider>().size = {1, 1};
        });
        RigidBody& ride = *p.prop().getComponent<RigidBody>();
        // At 20 units a second, 20 frames carry the zone about 6.7 up, right over the wall at 3.5
        // to 4.5 and away from the ball at -6. The speed is far above 7.5, so the prop stays quiet
        // because the wall has no body, not because the pass was too slow.
        ride.setVelocity({0, 20});
        p.engine.frames(20);
        EXPECT_FALSE(p.source("Prop").isPlaying()) << kind;
        EXPECT_FLOAT_EQ(p.prop().transform().localEulerAngles().z, 0) << kind;
    }
}

}  // namespace
}  // namespace korvalo
