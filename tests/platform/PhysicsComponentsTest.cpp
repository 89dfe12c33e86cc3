// Bodies, colliders and hinges on scene objects: events reach the components after each step, layers follow
// the object, transforms and bodies stay in step.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

// Sits on trigger zones and on a solid wall alike: a trigger raises the first three counts, a
// solid contact raises hits.
class ZoneCounter : public Component {
    K_COMPONENT(ZoneCounter)
    int enters = 0, stays = 0, exits = 0, hits = 0;
    // The wall test expects about -20 here, the ball's velocity from before the wall stopped it.
    Vec2 lastHitVelocity;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider&) override { ++exits; }
    void onCollisionBegin(const Collision& c) override {
        ++hits;
        lastHitVelocity = c.otherVelocity;
    }
};

// A trigger box with a counter of what it reports.
void makeZone(Scene& s, Vec2 at, Vec2 size) {
    SceneObject& zone = s.create("zone");
    zone.transform().setLocalPosition({at.x, at.y});
    auto& box = zone.addComponent<BoxCollider>();
    box.size = size;
    // Makes the box report what enters it instead of stopping it.
    box.isTrigger = true;
    zone.addComponent<ZoneCounter>();
}

SceneObject& makeBall(Scene& s, Vec2 at, int layer) {
    SceneObject& ball = s.create("ball");
    ball.setLayer(layer);
    ball.transform().setLocalPosition({at.x, at.y});
    auto& rb = ball.addComponent<RigidBody>();
    rb.bullet = true;
    // Without gravity the ball moves only at the velocity a test gives it, so the distances can be
    // worked out exactly.
    rb.gravityScale = 0;
    ball.addComponent<CircleCollider>().radius = 0.3f;
    return ball;
}

TEST(PhysicsComponents, TriggerStayEveryStepAndExitWhenLeaving) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        makeZone(scene, {0, 0}, {2, 2});
        makeBall(scene, {0, 0}, 0);
    });
    auto* counter = s.find("zone")->getComponent<ZoneCounter>();
    e.frames(5);  // ten steps inside the zone
    EXPECT_EQ(counter->enters, 1);
    // A frame runs two steps. The first of the ten reports the enter and the other nine report a
    // stay.
    EXPECT_EQ(counter->stays, 9);
    // Puts the ball far outside the box, which reaches only to y = 1. The next step reports the
    // exit and no further stay.
    s.find("ball")->getComponent<RigidBody>()->setPosition({0, 6});
    e.frames(1);
    EXPECT_EQ(counter->exits, 1);
    EXPECT_EQ(counter->stays, 9);
}

TEST(PhysicsComponents, FastBallCrossingAThinZoneIsReportedAndTheTransformFollowsTheBody) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        makeZone(scene, {0, -3}, {4, 0.05f});
        makeBall(scene, {0, 0}, 0);
    });
    // 60 units a second is half a unit per step, ten times the zone's thickness. Ten steps carry
    // the ball from 0 to about -5, well past the zone at -3.
    s.find("ball")->getComponent<RigidBody>()->setVelocity({0, -60});
    e.frames(5);
    EXPECT_EQ(s.find("zone")->getComponent<ZoneCounter>()->enters, 1);
    EXPECT_LT(s.find("ball")->transform().position().y, -4.0f);
}

TEST(PhysicsComponents, LayerChangeOnTheObjectTakesEffectOnTheNextStep) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        // Only this pair of layers is switched off, so the ball passes the wall on layer 15 and
        // hits it on layer 8.
        scene.system<PhysicsScene>().setLayersCollide(15, 0, false);
        SceneObject& wall = scene.create("wall");
        wall.transform().setLocalPosition({0, -2});
        wall.addComponent<BoxCollider>().size = {6, 0.2f};
        wall.addComponent<ZoneCounter>();
        makeBall(scene, {0, 0}, 8);
    });
    SceneObject* ball = s.find("ball");
    // Changed after the body already exists, so the new layer has to reach the running physics
    // world and not just the object.
    ball->setLayer(15);
    ball->getComponent<RigidBody>()->setVelocity({0, -20});
    e.frames(10);
    // Ten frames at 20 units a second cover about 3.33 units, which ends beyond the wall at -2.
    EXPECT_LT(ball->transform().position().y, -3.0f);  // passed through
    EXPECT_EQ(s.find("wall")->getComponent<ZoneCounter>()->hits, 0);
    // The same fall again from the same place, with only the layer changed, so the different
    // outcome comes from the layer alone.
    ball->setLayer(8);
    ball->getComponent<RigidBody>()->setPosition({0, 0});
    ball->getComponent<RigidBody>()->setVelocity({0, -20});
    e.frames(10);
    // The wall's top is at -1.9 and the ball's radius is 0.3, so its centre should stay near -1.6
    // or higher.
    EXPECT_GT(ball->transform().position().y, -2.0f);  // stopped by the wall
    EXPECT_EQ(s.find("wall")->getComponent<ZoneCounter>()->hits, 1);
    EXPECT_NEAR(s.find("wall")->getComponent<ZoneCounter>()->lastHitVelocity.y, -20, 0.5);
}

TEST(PhysicsComponents, DestroyedBallLeavesTheWorldAtOnce) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        makeZone(scene, {0, 0}, {2, 2});
        makeBall(scene, {0, 3}, 0);
    });
    SceneObject* ball = s.find("ball");
    // Destroyed before the first frame has run, so the body must be gone even though the ball
    // never took a step.
    s.destroy(*ball);
    e.frames(3);
    EXPECT_EQ(s.findSystem<PhysicsScene>()->world().bodyCount(), 1);  // the zone's own fixed body
    EXPECT_EQ(loggedErrorCount(), 0);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

// A lost-ball zone: the match freezes the moment the ball enters it.
class FreezingZone : public Component {
    K_COMPONENT(FreezingZone)
    void onTriggerEnter(Collider&) override { engine().time().timeScale = 0; }
};

// Counts the physics steps that components get to see, which shows whether a frame was cut short.
class StepCounter : public Component {
    K_COMPONENT(StepCounter)
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

TEST(PhysicsComponents, AStepWhoseEventsFreezeTheGameIsTheLastStepOfItsFrame) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        SceneObject& zone = scene.create("zone");
        auto& box = zone.addComponent<BoxCollider>();
        box.size = {4, 1};
        box.isTrigger = true;
        zone.addComponent<FreezingZone>();
        // Entering the zone within the first of the frame's two steps: 0.4 units at 60 u/s is 0.5 of a step.
        makeBall(scene, {0, 0.9f}, 0);
        // Sits on an object of its own, so its count does not depend on the zone or the ball.
        scene.create("counter").addComponent<StepCounter>();
    });
    auto* counter = s.find("counter")->getComponent<StepCounter>();
    RigidBody* ball = s.find("ball")->getComponent<RigidBody>();
    ball->setVelocity({0, -60});
    e.frames(1);
    EXPECT_EQ(counter->steps, 1) << "the second step of the frame must not run after the freeze";
    // One step of 1/120 s at 60 units a second is 0.5, so the ball rests at 0.4. A second step
    // would have taken it to -0.1.
    EXPECT_NEAR(ball->position().y, 0.9f - 60.0f / 120.0f, 1e-3f) << "the ball stopped after one step";
    // At normal speed these three frames would add six steps.
    e.frames(3);
    EXPECT_EQ(counter->steps, 1) << "nothing steps while frozen";
    // The freeze was set on the engine's clock, so it is lifted before the test ends.
    engine().time().timeScale = 1;
}

}  // namespace
}  // namespace korvalo
