// Particle emitters: sparks born along the emitter's way through a frame, living in game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/draw/ParticleEmitter.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

TEST(ParticleEmitter, AFastEmitterLeavesItsSparksAlongItsPathAndAFrozenOneFreezesThem) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        auto& emitter = scene.create("ball").addComponent<ParticleEmitter>();
        emitter.emissionRate = 240;  // four a frame
        emitter.startSpeed = 0;
        emitter.startLifetime = 1;
    });
    SceneObject* ball = s.find("ball");
    auto* emitter = ball->getComponent<ParticleEmitter>();
    e.frames(1);
    // Drops the sparks of the first frame, born at rest, so that only those of the moving frame
    // are counted.
    emitter->clear();
    // One unit of travel shared by four sparks puts them at 0.25, 0.5, 0.75 and 1. With a start
    // speed of 0 they stay where they were born.
    ball->transform().setLocalPosition({1, 0});
    e.frames(1);
    std::vector<float> xs;
    for (const Particle& p : emitter->particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[0], 0.25f, 1e-4f);
    EXPECT_NEAR(xs[3], 1.0f, 1e-4f);
    // At time scale 0 sparks neither age nor get born, so both the count and the exact age must
    // hold for ten frames.
    e.time().timeScale = 0;
    float age = emitter->particles().front().age;
    e.frames(10);
    EXPECT_EQ(emitter->particles().size(), 4u);
    EXPECT_EQ(emitter->particles().front().age, age);
    // Stopped before time runs again, so no new spark can join. The 70 frames last about 1.17 s,
    // longer than the lifetime of 1 s.
    emitter->stop();
    e.time().timeScale = 1;
    e.frames(70);  // every spark outlives its second and none is born
    EXPECT_TRUE(emitter->particles().empty());
}

TEST(ParticleEmitter, SparksOfALocalEmitterMoveWithIt) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        auto& emitter = scene.create("torch").addComponent<ParticleEmitter>();
        emitter.worldSpace = false;
        emitter.startSpeed = 0;
        emitter.startLifetime = 5;
    });
    SceneObject* torch = s.find("torch");
    auto* emitter = torch->getComponent<ParticleEmitter>();
    e.frames(2);
    ASSERT_FALSE(emitter->particles().empty());
    torch->transform().setLocalPosition({3, 1});
    // The reference stays good because no frame runs after it is taken. It also means that
    // worldPosition must follow the torch's new place at once, without waiting for a frame.
    const Particle& first = emitter->particles().front();
    EXPECT_NEAR(emitter->worldPosition(first).x, 3, 1e-4f);
    EXPECT_NEAR(emitter->worldPosition(first).y, 1, 1e-4f);
}

TEST(ParticleEmitter, SparksFlyWithinTheSpreadAboutTheDirectionTurnedWithTheEmitter) {
    const struct {
        const char* what;
        float direction, spread, emitterTurn;
        // The spread is the full angle, half to each side, and the emitter's turn is added: 90 +
        // 90 with a spread of 20 gives 170 to 190.
        float low, high;  // the range every spark's heading must lie in, degrees
    } cases[] = {
        {"fire rising in a 40 degree cone", 90, 40, 0, 70, 110},
        {"a jet straight along the direction", 0, 0, 0, -0.01f, 0.01f},
        {"the cone turns with the emitter", 90, 20, 90, 170, 190},
    };
    for (const auto& c : cases) {
        test::HeadlessEngine e;
        ParticleEmitter* emitter = nullptr;
        e.load([&](Scene& scene) {
            SceneObject& o = scene.create("fire");
            o.transform().setLocalEulerAngles({0, 0, c.emitterTurn});
            emitter = &o.addComponent<ParticleEmitter>();
            emitter->direction = c.direction;
            emitter->spread = c.spread;
            emitter->emissionRate = 600;
            emitter->startLifetime = 5;
        });
        e.frames(10);
        // Ten frames at 600 a second make about 100 sparks, and none dies within its 5 seconds.
        // Fewer than 50 would say little about the cone.
        ASSERT_GT(emitter->particles().size(), 50u) << c.what;
        float least = 1e9f, most = -1e9f;
        for (const Particle& p : emitter->particles()) {
            float heading = std::atan2(p.velocity.y, p.velocity.x) * kRadToDeg;
            // atan2 ends at 180, so a heading of 185 arrives as -175. With low at 170 that is
            // below 80 and is turned back into 185.
            if (heading < c.low - 90) heading += 360;
            least = std::min(least, heading), most = std::max(most, heading);
        }
        EXPECT_GE(least, c.low) << c.what;
        EXPECT_LE(most, c.high) << c.what;
        if (c.spread > 0) {
            // The sparks must span at least 80 percent of the cone, so 32 of 40 degrees.
            EXPECT_GT(most - least, 0.8f * c.spread) << c.what << ": the cone is filled, not one line";
        }
    }
}

}  // namespace
}  // namespace korvalo
