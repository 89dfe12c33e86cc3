#pragma once
// One prop at the origin, built by the test, and a weightless ball of mass 1 waiting below it: the fixture of
// the props that answer the ball.

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "support/HeadlessEngine.h"

namespace korvalo::test {

struct PropPitch {
    static constexpr Vec2 kAway{0, -6};
    static constexpr Vec2 kJustBelow{0, -0.72f};  // a ball of radius 0.2 just under a prop 1 unit tall

    HeadlessEngine engine;
    Scene* scene = nullptr;
    RigidBody* ball = nullptr;

    explicit PropPitch(const std::function<void(Scene&, SceneObject&)>& build, const std::string& ballTag = "ball") {
        scene = &engine.load([&](Scene& s) {
            SceneObject& prop = s.create("Prop");
            build(s, prop);
            SceneObject& b = s.create("Ball");
            b.tag = ballTag;
            b.transform().setLocalPosition(kAway);
            auto& body = b.addComponent<RigidBody>();
            body.gravityScale = 0;
            body.mass = 1;
            b.addComponent<CircleCollider>().radius = 0.2f;
        });
        engine.frames(1, 0.0);
        ball = scene->find("Ball")->getComponent<RigidBody>();
    }
    // The ball flies up into the prop at `speed`, then is put at `after` at rest.
    void hit(float speed, Vec2 after = kAway) {
        ball->setPosition(kJustBelow);
        ball->setVelocity({0, speed});
        engine.frames(1);
        ball->setPosition(after);
        ball->setVelocity({0, 0});
        engine.frames(1);
    }
    // Runs frames until the game clock reaches `seconds`.
    void runTo(double seconds) {
        while (engine.time().gameTime < seconds - 1e-9) engine.frames(1);
    }
    SceneObject& prop() const { return *scene->find("Prop"); }
};

}  // namespace korvalo::test
