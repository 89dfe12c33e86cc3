// Particle emitters: sparks born along the emitter's way through a frame, living in game time.
#include <gtest/gtest.h>

#include <algorithm>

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
    emitter->clear();
    ball->transform().setLocalPosition({1, 0});
    e.frames(1);
    std::vector<float> xs;
    for (const Particle& p : emitter->particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[0], 0.25f, 1e-4f);
    EXPECT_NEAR(xs[3], 1.0f, 1e-4f);
    e.time().timeScale = 0;
    float age = emitter->particles().front().age;
    e.frames(10);
    EXPECT_EQ(emitter->particles().size(), 4u);
    EXPECT_EQ(emitter->particles().front().age, age);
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
    const Particle& first = emitter->particles().front();
    EXPECT_NEAR(emitter->worldPosition(first).x, 3, 1e-4f);
    EXPECT_NEAR(emitter->worldPosition(first).y, 1, 1e-4f);
}

}  // namespace
}  // namespace korvalo
