/*
 * Lays out a pitch of bare physics bodies, without sprites or scripts, whose parts hold no
 * references to each other and fit together only through their coordinates.
 */
#include "scenes/PitchScene.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace korvalo {

void buildPitchScene(Scene& scene) {
    SceneObject& walls = scene.create("Walls");
    // Clockwise, so the solid side faces the inside of the pitch.
    walls.addComponent<ChainCollider>().points = {{-5.3f, -10}, {-5.3f, 9.6f}, {5.3f, 9.6f}, {5.3f, -10}};

    SceneObject& ball = scene.create("Ball");
    ball.tag = "ball";
    ball.setLayer(8);
    ball.transform().setLocalPosition({0, 4});
    auto& body = ball.addComponent<RigidBody>();
    // Continuous collision keeps a fast ball from passing through a flipper between two steps.
    body.bullet = true;
    auto& circle = ball.addComponent<CircleCollider>();
    circle.radius = 0.3f;
    circle.restitution = 0.3f;

    for (float side : {-1.0f, 1.0f}) {
        SceneObject& flipper = scene.create(side < 0 ? "FlipperLeft" : "FlipperRight");
        flipper.transform().setLocalPosition({2.3f * side, -7.6f});
        auto& fb = flipper.addComponent<RigidBody>();
        fb.mass = 2;
        auto& box = flipper.addComponent<BoxCollider>();
        box.size = {1.9f, 0.35f};
        // Shifts the blade inwards from the object's origin: the right one spans x 2.3 to 0.4, so
        // level blades leave a 0.8 gap for the 0.6 ball.
        box.offset = {-0.95f * side, 0};
        auto& hinge = flipper.addComponent<HingeJoint>();
        hinge.useMotor = true;
        hinge.maxMotorTorque = 3200;
        hinge.motorSpeed = 3200 * side;
        hinge.useLimits = true;
        hinge.lowerAngle = -30;
        hinge.upperAngle = 30;
    }
    SceneObject& lost = scene.create("LostZone");
    lost.transform().setLocalPosition({0, -9.5f});
    auto& zone = lost.addComponent<BoxCollider>();
    // Spans the walls' full distance, 5.3 to each side, so no ball slips past it through the open
    // bottom.
    zone.size = {10.6f, 0.6f};
    zone.isTrigger = true;
}

void registerPitchScene() { engine().registerScene(2, {"SinglePlayer", buildPitchScene, {}}); }

}  // namespace korvalo
