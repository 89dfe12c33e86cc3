// The weather hazards: the tornado's crossing, spin and push, and the thunderstorm's tint following the thunder
// in the level's ambience.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "opponents/PlayerLimiter.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "scenery/Thunder_Script.h"
#include "scenery/Tornado.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

// The push test turns a frame's velocity back into a force by multiplying by 120, so this step and
// that factor have to change together.
constexpr double kStep = 1.0 / 120.0;  // one physics step a frame

// A tornado standing still at the origin (its zone 2 units across each way), and one body inside it.
struct TornadoZone {
    HeadlessEngine engine;
    Scene* scene = nullptr;
    Tornado* tornado = nullptr;
    RigidBody* body = nullptr;

    // The member pointers are looked up only after the first frame has run, because with effects
    // off the tornado is gone by then and its pointer stays null.
    TornadoZone(const std::string& tag, Vec2 at, RigidBodyType type = RigidBodyType::Dynamic) {
        scene = &engine.load([&](Scene& s) {
            SceneObject& t = s.create("Tornado");
            auto& rb = t.addComponent<RigidBody>();
            rb.gravityScale = 0;  // a moving zone that finds the kinematic figures too
            rb.allowSleep = false;
            auto& zone = t.addComponent<CircleCollider>();
            zone.radius = 2;
            zone.isTrigger = true;
            // This local hides the member of the same name, which is still null here and is filled
            // after the first frame.
            auto& tornado = t.addComponent<Tornado>();
            tornado.ballKickPower = 10;
            tornado.playerKickPower = 4;
            SceneObject& team = s.create("PLAYERS");
            SceneObject& b = s.create("Body", &team);
            b.tag = tag;
            b.transform().setLocalPosition(at);
            auto& body = b.addComponent<RigidBody>();
            body.bodyType = type;
            body.gravityScale = 0;
            body.mass = 1;
            b.addComponent<CircleCollider>().radius = 0.2f;
            auto& limiter = b.addComponent<PlayerLimiter>();
            // The side limits lie inside the zone's radius of 2, so a figure carried outwards
            // reaches its limit while the tornado still touches it.
            limiter.leftLimit = -1.5f;
            limiter.rightLimit = 1.5f;
            limiter.bottomLimit = -5;
            limiter.topLimit = 5;
        });
        // A frame of zero length lets the scene get under way without any time passing.
        engine.frames(1, 0.0);
        if (SceneObject* t = scene->find("Tornado")) {
            tornado = t->getComponent<Tornado>();
            // This has to follow the first frame: a crossing begins at a corner, and the zone must
            // instead stay centred on the origin, where a body's x is also its offset from the
            // tornado.
            tornado->tornadoBool = false;
            tornado->transform().setLocalPosition({0, 0});
        }
        body = scene->find("PLAYERS/Body")->getComponent<RigidBody>();
    }
};

// The force is read back from the velocity of a single step and divided by x, which must leave a
// whole number from 0 to the power less one. At x -1.25 with power 10, factor 9 gives a force of
// -11.25, seen as a velocity of about -0.094.
TEST(Tornado, PushesTheBallAndTheFiguresSidewaysByTheirXTimesARandomFactorBelowThePower) {
    struct Case {
        std::string tag;
        float x;
        int factors;  // the power: factors 0 .. power - 1
    };
    // The last two tags expect no push at all; "Ball" with a capital shows that the tag must match
    // in case as well.
    const Case cases[] = {
        {"ball", 1, 10}, {"ball", -1.25f, 10}, {"ball", 0, 10}, {"player", 0.75f, 4}, {"Ball", 1, 0}, {"goal", 1, 0},
    };
    for (const Case& c : cases) {
        TornadoZone z(c.tag, {c.x, 0.5f});
        std::set<long> seen;
        // Enough steps for each factor to turn up: with ten equally likely ones, the chance of
        // missing a given one is 0.9 to the 400th, far below one in a billion.
        for (int step = 0; step < 400; ++step) {
            // Position and velocity are reset before each step, otherwise the pushes would add up
            // and x would drift away from the value divided by below.
            z.body->setPosition({c.x, 0.5f});
            z.body->setVelocity({0, 0});
            z.engine.frames(1, kStep);
            // Mass 1: the velocity the step gave, times 120, is the force. It was reckoned where the body stood
            // after the step before, a hair beside x.
            Vec2 force = z.body->velocity() * 120.0f;
            ASSERT_NEAR(force.y, 0, 1e-4f) << c.tag;
            // At x 0 there is nothing to divide by, so the factor is taken as 0 and the force
            // itself is checked further down.
            float k = c.x != 0 ? force.x / c.x : 0;
            ASSERT_NEAR(k, std::round(k), 0.02f) << c.tag << " at " << c.x;
            seen.insert(std::lround(k));
            if (c.x == 0) {
                ASSERT_EQ(force.x, 0) << c.tag;
            }
        }
        const std::string label = c.tag + " at x " + std::to_string(c.x);
        if (c.factors == 0 || c.x == 0) {
            EXPECT_EQ(seen, std::set<long>{0}) << label;
        } else {
            // The factors are whole numbers, so ten different ones with lowest 0 and highest 9
            // leave no gap between them.
            EXPECT_EQ(static_cast<int>(seen.size()), c.factors) << label;
            EXPECT_EQ(*seen.begin(), 0) << label;
            EXPECT_EQ(*seen.rbegin(), c.factors - 1) << label;
        }
    }
}

TEST(Tornado, CarriesAKinematicFigureOutwardsAndKeepsItInsideItsLimits) {
    for (float x : {0.5f, -0.5f}) {
        TornadoZone z("player", {x, 0}, RigidBodyType::Kinematic);
        z.tornado->playerKickPower = 40;
        float last = x;
        // Two seconds at the default 60 frames a second, in which the figure has to cover the one
        // unit to its limit.
        for (int frame = 0; frame < 120; ++frame) {
            z.engine.frames(1);
            float now = z.body->transform().localPosition().x;
            // Multiplying by the sign of x measures the distance outwards on either side: from
            // -0.5, a position of -0.7 counts as 0.7.
            ASSERT_GE(now * x / std::fabs(x), last * x / std::fabs(x) - 1e-5f) << "always outwards, from " << x;
            ASSERT_LE(std::fabs(now), 1.5f + 1e-5f) << "inside its limits, from " << x;
            last = now;
        }
        EXPECT_NEAR(std::fabs(last), 1.5f, 1e-4f) << "pushed to its limit, from " << x;
    }
}

TEST(Tornado, CrossesCornerToCornerIn12Point5SecondsAndSpinsWithinATurn) {
    HeadlessEngine engine;
    engine.load([](Scene& s) {
        SceneObject& t = s.create("Tornado");
        // A start angle other than zero shows that the spin adds to the scene's own rotation; the
        // expected angle below begins from the same 20.
        t.transform().setLocalEulerAngles({0, 0, 20});
        t.addComponent<Tornado>();
    });
    engine.frames(1, 0.0);
    Transform& t = engine.scene().find("Tornado")->transform();
    engine.frames(1);
    Vec3 first = t.localPosition();
    // One frame covers 0.08 / 60 of the 28 units between corners, about 0.037, so the tornado
    // stands near 13.963. At 0.08 of the way a second, the whole crossing takes 1 / 0.08 = 12.5 s.
    ASSERT_NEAR(std::fabs(first.x), 14 - 28 * 0.08f / 60, 1e-3f);
    ASSERT_NEAR(std::fabs(first.y), std::fabs(first.x), 1e-3f);
    // Along a diagonal to the opposite corner, landing on it at 12.5 s (750 frames).
    for (int frame = 2; frame <= 750; ++frame) {
        engine.frames(1);
        Vec3 p = t.localPosition();
        ASSERT_NEAR(std::fabs(p.x), std::fabs(p.y), 1e-3f) << frame;
    }
    Vec3 end = t.localPosition();
    // The starting corner may be any of the four, so the expected end takes the opposite sign of
    // the first position on each axis.
    EXPECT_FLOAT_EQ(end.x, first.x > 0 ? -14.0f : 14.0f);
    EXPECT_FLOAT_EQ(end.y, first.y > 0 ? -14.0f : 14.0f);
    // The next crossing starts from a corner.
    engine.frames(2);
    Vec3 next = t.localPosition();
    EXPECT_NEAR(std::fabs(next.x), 14 - 28 * 0.08f / 60, 1e-3f);
    // Five minutes of spinning at 500 degrees a second stay within one turn and on the clock.
    engine.frames(60 * 300);
    ASSERT_GT(engine.time().gameTime, 300);
    // The angle is reckoned from the game clock, not from a frame count: at 312.5 s it would be
    // 156270 degrees, which leaves 30 after 434 full turns.
    double expected = std::fmod(20 + 500.0 * engine.time().gameTime, 360.0);
    float z = t.localEulerAngles().z;
    EXPECT_GE(z, 0);
    EXPECT_LT(z, 360);
    EXPECT_NEAR(z, expected, 0.5);
}

// A thunderstorm tint over the pitch that follows the ambience; "Main Camera" carries the music.
struct Storm {
    HeadlessEngine engine;
    Scene* scene = nullptr;
    Thunder_Script* storm = nullptr;
    SpriteRenderer* tint = nullptr;
    AudioSource* ambience = nullptr;
    static constexpr Color kRain = Color::rgba8(40, 60, 90, 60);
    static constexpr Color kLightning = Color::rgba8(230, 235, 255, 120);

    // The defaults give a working storm; each parameter lets a test take away one thing the
    // loudness needs. Without the ambience object the ambience pointer stays null.
    explicit Storm(const std::string& ambienceClip = "ambient_level5", int sampleDataLength = 512,
                   bool withAmbience = true) {
        scene = &engine.load([&](Scene& s) {
            SceneObject& camera = s.create("Main Camera");
            // The music source carries the thundering clip too, so a storm that listened to the
            // wrong source would show lightning and fail the tests.
            camera.addComponent<AudioSource>().clip = "ambient_level5";
            if (withAmbience) s.create("Ambience").addComponent<AudioSource>().clip = ambienceClip;
            SceneObject& t = s.create("WeatherTint");
            t.addComponent<SpriteRenderer>();
            auto& storm = t.addComponent<Thunder_Script>();
            storm.thunderMoment = kLightning;
            storm.justRain = kRain;
            storm.sampleDataLength = sampleDataLength;
        });
        engine.frames(1, 0.0);
        storm = scene->find("WeatherTint")->getComponent<Thunder_Script>();
        tint = scene->find("WeatherTint")->getComponent<SpriteRenderer>();
        if (SceneObject* a = scene->find("Ambience")) ambience = a->getComponent<AudioSource>();
    }
    // The source set playing at `seconds` into its clip, then a few measurements.
    static void playAt(AudioSource& source, double seconds) {
        source.play();
        source.setTimeSamples(static_cast<int>(seconds * AudioClip::kSampleRate));
    }
};

// Where the storm's ambience is quiet rain, and where its first roll of thunder is loudest.
constexpr double kRainAt = 0.8, kThunderAt = 2.1;

TEST(Thunder_Script, TheTintShowsLightningWhileTheAmbienceThunders) {
    Storm s;
    Storm::playAt(*s.ambience, kRainAt);
    s.engine.frames(3);
    EXPECT_EQ(s.tint->color, Storm::kRain) << "loudness " << s.storm->clipLoudness;
    EXPECT_TRUE(s.tint->visible);
    Storm::playAt(*s.ambience, kThunderAt);
    s.engine.frames(3);
    EXPECT_EQ(s.tint->color, Storm::kLightning) << "loudness " << s.storm->clipLoudness;
    // The music's source may thunder as it likes: the storm follows the ambience.
    s.ambience->stop();
    Storm::playAt(*s.scene->find("Main Camera")->getComponent<AudioSource>(), kThunderAt);
    s.engine.frames(3);
    EXPECT_EQ(s.tint->color, Storm::kRain) << "a stopped source is silent";
}

// The limit itself still counts as rain: 0.26 keeps the rain colour and 0.2601 brings the
// lightning.
TEST(Thunder_Script, LoudnessAbove026IsLightning) {
    Storm s;
    s.storm->updateStep = 1000;  // no measurement overwrites the loudness set here
    for (float loudness : {0.2f, 0.26f, 0.2601f, 0.9f}) {
        s.storm->clipLoudness = loudness;
        s.engine.frames(1);
        EXPECT_EQ(s.tint->color, loudness > 0.26f ? Storm::kLightning : Storm::kRain) << loudness;
    }
}

TEST(Thunder_Script, WithoutASourceAClipOrSamplesToReadTheStormShowsRain) {
    struct Case {
        std::string label;
        std::string clip;
        int samples;
        bool ambience;
    };
    const Case cases[] = {{"no ambience object", "ambient_level5", 512, false},
                          {"an ambience without a clip", "", 512, true},
                          {"a clip with no recipe", "no_such_clip", 512, true},
                          {"no samples to read", "ambient_level5", 0, true},
                          {"a negative sample count", "ambient_level5", -4, true}};
    // The log setting outlasts the test, so it is switched back on after the last case.
    setLogToStderr(false);
    for (const Case& c : cases) {
        Storm s(c.clip, c.samples, c.ambience);
        // The music thunders in each case, so rain also proves that the storm does not fall back
        // on another source.
        Storm::playAt(*s.scene->find("Main Camera")->getComponent<AudioSource>(), kThunderAt);
        if (s.ambience) Storm::playAt(*s.ambience, kThunderAt);
        s.engine.frames(5);
        EXPECT_EQ(s.tint->color, Storm::kRain) << c.label;
        EXPECT_TRUE(s.tint->visible) << c.label;
    }
    setLogToStderr(true);
}

TEST(EffectsOff, NoTornadoRemainsAndTheStormTintIsHidden) {
    // The flag is static and is cleared before either scene is built, so both start with effects
    // off; it is set again at the end for the tests that follow.
    Player_Type_Control_Script::effectsAllowed = false;
    {
        // The ball stands where the push test sees it moved, so a velocity of exactly zero means
        // that no push came.
        TornadoZone z("ball", {1, 0});
        EXPECT_EQ(z.scene->find("Tornado"), nullptr);
        z.engine.frames(10);
        EXPECT_EQ(z.body->velocity(), Vec2(0, 0)) << "the ball is never pushed";
    }
    {
        Storm s;
        // Played at the thunder, where the tint would otherwise show lightning, so its being
        // hidden does not hang on a quiet moment.
        Storm::playAt(*s.ambience, kThunderAt);
        s.engine.frames(5);
        EXPECT_FALSE(s.tint->visible);
    }
    Player_Type_Control_Script::effectsAllowed = true;
}

}  // namespace
}  // namespace korvalo
