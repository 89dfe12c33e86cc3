// The levels' hazards in the real single-player match: each level brings its own, they stand where the ball
// meets them, their sounds are prepared, and with effects off the tornado, the storm and the sparks are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "match/MatchScene.h"
#include "opponents/PlayerLimiter.h"
#include "scenery/Car_hit.h"
#include "scenery/NY_Lights.h"
#include "scenery/SnowMan_Hit.h"
#include "scenery/Thunder_Script.h"
#include "scenery/Tongal_script.h"
#include "scenery/Tornado.h"
#include "scenery/Trash_hit_Cat.h"
#include "scenery/TreeHit.h"
#include "scenery/TriangleTrigger.h"
#include "scenery/Yolka_Hit.h"
#include "platform/draw/ScreenTint.h"
#include "scenes/kit/Prefabs.h"

namespace korvalo {
namespace {

using test::MatchScene;

// Plays the real single-player match on one level at a time and checks the props under that
// level's object. Every test gets its match from onLevel, which hands MatchScene a function that
// writes the open levels, the current level and the effects switch to the settings. The tests look
// objects up by path and run the engine a few frames at a time to see the answer. They hold
// references into the match's scene, so the MatchScene must outlive them.
MatchScene onLevel(int level, bool effects = true) {
    return MatchScene([level, effects] {
        settingsStore().setInt("openLevels", 6);
        settingsStore().setInt("currentLevel", level);
        settingsStore().setString("effects", effects ? "on" : "off");
    });
}

// Level 3 is looked up as Level/level_3. The number must name a level that the scene holds, since
// the result is dereferenced.
SceneObject& propsOf(MatchScene& m, int level) { return *m.scene->find("Level/level_" + std::to_string(level)); }

template <class T>
int count(SceneObject& props) {
    return static_cast<int>(props.getComponentsInChildren<T>().size());
}

TEST(LevelHazards, EachLevelBringsItsOwnAndTheBallMeetsThem) {
    // Indexed by level number, so the order of the entries matters, and a seventh level would need
    // both an entry here and a higher bound in the loop below.
    const std::vector<std::function<bool(SceneObject&)>> expected = {
        [](SceneObject& p) { return count<Car_hit>(p) == 2 && count<Trash_hit_Cat>(p) == 1; },
        [](SceneObject& p) { return count<TriangleTrigger>(p) == 2 && count<TreeHit>(p) == 2; },
        [](SceneObject& p) { return count<SnowMan_Hit>(p) == 1 && count<Yolka_Hit>(p) == 1 && count<NY_Lights>(p) == 2; },
        [](SceneObject& p) { return count<Tongal_script>(p) == 1 && count<NY_Lights>(p) == 2; },
        [](SceneObject& p) { return count<Thunder_Script>(p) == 1; },
        [](SceneObject& p) { return count<Tornado>(p) == 1; },
    };
    const std::vector<std::string> prepared = singlePlayerClips().all();
    auto isPrepared = [&](const std::string& clip) {
        return std::find(prepared.begin(), prepared.end(), clip) != prepared.end();
    };
    for (int level = 0; level < 6; ++level) {
        MatchScene m = onLevel(level);
        const std::string label = "level " + std::to_string(level);
        SceneObject& props = propsOf(m, level);
        EXPECT_TRUE(expected[static_cast<std::size_t>(level)](props)) << label;
        for (Collider* c : props.getComponentsInChildren<Collider>()) {
            const std::string what = label + " " + c->object().name;
            Vec3 at = c->object().transform().position();
            if (c->object().getComponent<Tornado>()) continue;  // it crosses the whole pitch
            // The ball's centre gets no further out than kWallX - kBallRadius. A prop centred less
            // than 0.6 beyond that line still counts as reachable.
            EXPECT_LT(std::fabs(at.x) - 0.6f, kit::kWallX - kit::kBallRadius) << what << " stands out of the ball's reach";
            // Only solid circles can trap the ball; a trigger lets it through. The gap from the
            // circle's outer edge to the wall must exceed a ball's diameter: a circle of radius
            // 0.5 centred 1.5 from the wall leaves 1.0.
            if (auto* circle = dynamic_cast<CircleCollider*>(c); circle && !c->isTrigger) {
                EXPECT_GT(kit::kWallX - (std::fabs(at.x) + circle->radius), 2 * kit::kBallRadius)
                    << what << ": a ball could wedge between it and the wall";
            }
        }
        for (AudioSource* s : props.getComponentsInChildren<AudioSource>())
            EXPECT_TRUE(isPrepared(s->clip)) << label << " " << s->object().name << ": " << s->clip;
        // A can takes its sound from this list when it is hit, so looking at the source's clip
        // alone would miss names that are not prepared.
        for (Trash_hit_Cat* t : props.getComponentsInChildren<Trash_hit_Cat>())
            for (const std::string& clip : t->trashSounds) EXPECT_TRUE(isPrepared(clip)) << label << ": " << clip;
    }
}

TEST(LevelHazards, AHardBallIntoAParkedCarSetsItsAlarmOffOneTimeInFour) {
    MatchScene m = onLevel(0);
    m.stopClock();
    RigidBody& ball = m.kickOffWithBallAt({0, -4});
    SceneObject& car = *m.scene->find("Level/level_0/CarLeft");
    Car_hit& alarm = *car.getComponent<Car_hit>();
    SpriteRenderer& lights = *m.scene->find("Level/level_0/CarLeft/headlights")->getComponent<SpriteRenderer>();
    EXPECT_FALSE(lights.visible);
    int hits = 0;
    // A hard hit draws the alarm one time in four, so the ball is shot until it goes off. With
    // independent draws, 60 misses in a row have a chance of about 3 in 100 million, so reaching
    // the cap points to a dead alarm and not to bad luck.
    while (!alarm.alreadyAlarmed && hits < 60) {
        Vec3 at = car.transform().position();
        ball.setPosition({at.x + 0.95f, at.y});
        ball.setVelocity({-12, 0});
        m.engine.frames(2);
        ++hits;
        // Taking the ball away and running a frame ends the contact, so the next round is a new
        // hit.
        ball.setPosition({0, -4});
        ball.setVelocity({0, 0});
        m.engine.frames(1);
    }
    ASSERT_TRUE(alarm.alreadyAlarmed);
    EXPECT_GT(hits, 0);
    EXPECT_TRUE(car.getComponents<AudioSource>()[1]->isPlaying()) << "the siren";
    bool flashed = false;
    for (int frame = 0; frame < 30; ++frame) {
        m.engine.frames(1);
        flashed = flashed || lights.visible;
    }
    EXPECT_TRUE(flashed);
}

TEST(LevelHazards, TheTornadoCarriesAFigureOutwardsWithinItsLimits) {
    MatchScene m = onLevel(5);
    m.stopClock();
    m.kickOffWithBallAt({0, -4});
    Tornado& tornado = *m.scene->find("Level/level_5/Tornado")->getComponent<Tornado>();
    SceneObject& figure = *m.scene->find("PLAYERS/ForwardRight");
    const PlayerLimiter& limits = *figure.getComponent<PlayerLimiter>();
    tornado.tornadoBool = false;
    float startX = figure.transform().localPosition().x;
    float furthest = startX;
    for (int frame = 0; frame < 120; ++frame) {
        // Put back onto the figure before every frame, so the tornado cannot wander off while the
        // figure is being pushed.
        tornado.transform().setLocalPosition(figure.transform().position());
        m.engine.frames(1);
        float x = figure.transform().localPosition().x;
        ASSERT_LE(x, limits.rightLimit + 1e-4f);
        ASSERT_GE(x, limits.leftLimit - 1e-4f);
        furthest = std::max(furthest, x);
    }
    EXPECT_GT(furthest, startX + 0.3f) << "pushed away from the middle line where a player sees it";
}

TEST(LevelHazards, TheNinjasStormDarkensThePitchAndFlashesWithTheThunderInTheAmbience) {
    MatchScene m = onLevel(4);
    m.stopClock();
    m.kickOffWithBallAt({0, -4});
    ScreenTint& tint = *m.scene->find("Level/level_4/Storm")->getComponent<ScreenTint>();
    AudioSource& ambience = *m.scene->find("Ambience")->getComponent<AudioSource>();
    ASSERT_TRUE(ambience.isPlaying());
    // Jumps the ambience to a moment, runs three frames and returns the tint of that moment. At
    // 48000 samples a second, 0.8 s is sample 38400 and 2.1 s is sample 100800.
    auto colourAt = [&](double seconds) {
        ambience.setTimeSamples(static_cast<int>(seconds * 48000));
        m.engine.frames(3);
        return tint.color;
    };
    const Color rain = colourAt(0.8);
    EXPECT_GT(rain.a, 0) << "the rain darkens the pitch";
    const Color lightning = colourAt(2.1);
    EXPECT_NE(lightning, rain);
    EXPECT_GT(lightning.r + lightning.g + lightning.b, rain.r + rain.g + rain.b) << "the lightning is brighter";
    // Going back in the sound brings the rain's colour back, so the tint follows the playback
    // position and not the time spent in the scene.
    EXPECT_EQ(colourAt(0.8), rain);
}

TEST(LevelHazards, WithEffectsOffTheTornadoTheStormAndTheSparksAreGone) {
    {
        MatchScene m = onLevel(5, false);
        m.engine.frames(2);
        EXPECT_EQ(m.scene->find("Level/level_5/Tornado"), nullptr);
    }
    {
        MatchScene m = onLevel(4, false);
        m.engine.frames(2);
        m.engine.frames(30);
        EXPECT_EQ(m.scene->find("Level/level_4/Storm")->getComponent<ScreenTint>()->color, Color::clear());
    }
    {
        MatchScene m = onLevel(3, false);
        m.engine.frames(2);
        for (auto* e : propsOf(m, 3).getComponentsInChildren<ParticleEmitter>()) EXPECT_FALSE(e->isPlaying());
    }
    {
        // The same level with effects on proves that there are emitters to find; without it, the
        // loop above would also pass on an empty list.
        MatchScene m = onLevel(3, true);
        m.engine.frames(2);
        auto emitters = propsOf(m, 3).getComponentsInChildren<ParticleEmitter>();
        ASSERT_FALSE(emitters.empty());
        for (auto* e : emitters) EXPECT_TRUE(e->isPlaying()) << "the bonfire's sparks fly with effects on";
    }
}

}  // namespace
}  // namespace korvalo
