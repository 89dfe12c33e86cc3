#pragma once
// The 2D physics world (Box2D inside): bodies, fixtures and hinge joints made from definitions and held by
// checked handles, a 32 x 32 collision layer matrix, a fixed step, and the trigger and collision events of
// each step, gathered during it and read after it.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace korvalo {

class PhysicsWorld {
  public:
    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Units per second squared; the matches use (0, -9.81), the two-player match flips it with the ball's
    // half.
    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    // Whether fixtures on layers a and b (0..31) meet, trigger zones included; all pairs do by default. A
    // change takes effect at the next step, also for bodies already touching.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Advances the world by dt seconds (the frame loop uses 1/120) and gathers that step's events. Forces
    // added since the last step act during it and are then cleared.
    void step(float dt);

    // Events of the last step, in the order they happened; replaced by the next step. Events caused between
    // steps (a destroyed or disabled body leaves a trigger zone) are reported with the next step.
    const std::vector<TriggerEvent>& triggerEnters() const;
    const std::vector<TriggerEvent>& triggerStays() const;
    const std::vector<TriggerEvent>& triggerExits() const;
    const std::vector<CollisionEvent>& collisionBegins() const;
    const std::vector<CollisionEndEvent>& collisionEnds() const;

    BodyId createBody(const BodyDef& def);
    // Also destroys the body's fixtures and the joints attached to it; their handles turn stale.
    void destroyBody(BodyId body);
    bool isValid(BodyId body) const;

    BodyType bodyType(BodyId body) const;
    uint64_t userId(BodyId body) const;
    // World units and degrees at the end of the last step (or as last set).
    Vec2 position(BodyId body) const;
    float angle(BodyId body) const;
    // Position and angle before the last step, for drawing between the last two steps.
    Vec2 previousPosition(BodyId body) const;
    float previousAngle(BodyId body) const;
    // Between the previous and the current state: t = 0 previous, 1 current.
    Vec2 interpolatedPosition(BodyId body, float t) const;
    float interpolatedAngle(BodyId body, float t) const;
    // Teleports the body (world units, degrees); the previous state follows, so nothing is swept or smeared.
    void setTransform(BodyId body, Vec2 position, float angle);

    // Units per second. Box2D moves a body at most 2 units a step: 240 units per second at 1/120.
    Vec2 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, float degreesPerSecond);
    // A continuous force (mass * units / s^2) at the centre of mass for the next step only: the velocity
    // changes by force * dt / mass, so at 1/120 s a force of 120 * mass adds 1 unit per second.
    void addForce(BodyId body, Vec2 force);
    // An instant change of momentum (mass * units / s) at the centre of mass: velocity changes by impulse /
    // mass.
    void addImpulse(BodyId body, Vec2 impulse);
    // A continuous torque (mass * units^2 / s^2) for the next step only.
    void addTorque(BodyId body, float torque);

    // Density times area of the fixtures; 0 for static and kinematic bodies.
    float mass(BodyId body) const;
    // Overrides the mass (> 0) of a dynamic body, keeping its centre and scaling its inertia; kept when
    // fixtures are added later.
    void setMass(BodyId body, float mass);
    float gravityScale(BodyId body) const;
    void setGravityScale(BodyId body, float scale);
    float linearDamping(BodyId body) const;
    void setLinearDamping(BodyId body, float perSecond);
    float angularDamping(BodyId body) const;
    void setAngularDamping(BodyId body, float perSecond);
    bool isBullet(BodyId body) const;
    void setBullet(BodyId body, bool bullet);
    bool isFixedRotation(BodyId body) const;
    void setFixedRotation(BodyId body, bool fixed);

    // Collision layer 0..31 of the body; setting it moves every fixture of the body to that layer, effective
    // from the next step (contacts that the new layer does not allow end in that step).
    int layer(BodyId body) const;
    void setLayer(BodyId body, int layer);

    // A disabled body keeps its state but has no contacts, no triggers and does not move.
    bool isEnabled(BodyId body) const;
    void setEnabled(BodyId body, bool enabled);
    bool isAwake(BodyId body) const;
    void setAwake(BodyId body, bool awake);

    FixtureId createFixture(BodyId body, const ShapeDef& def);
    void destroyFixture(FixtureId fixture);
    bool isValid(FixtureId fixture) const;
    BodyId bodyOf(FixtureId fixture) const;
    uint64_t userId(FixtureId fixture) const;
    bool isTrigger(FixtureId fixture) const;
    int layer(FixtureId fixture) const;
    void setLayer(FixtureId fixture, int layer);
    void setFriction(FixtureId fixture, float friction);
    void setRestitution(FixtureId fixture, float restitution);
    // Mass per square unit; the body's mass follows.
    void setDensity(FixtureId fixture, float density);

    JointId createHinge(const HingeDef& def);
    void destroyJoint(JointId joint);
    bool isValid(JointId joint) const;
    uint64_t userId(JointId joint) const;
    // Degrees, body B's turn relative to body A since creation.
    float hingeAngle(JointId joint) const;
    // Degrees per second.
    float hingeSpeed(JointId joint) const;
    // Degrees per second, counter-clockwise; the flippers use +-3200.
    void setMotorSpeed(JointId joint, float degreesPerSecond);
    float motorSpeed(JointId joint) const;
    // Mass * units^2 / s^2; the flippers use 3200.
    void setMaxMotorTorque(JointId joint, float torque);
    void enableMotor(JointId joint, bool enable);
    // Degrees; lower <= upper.
    void setLimits(JointId joint, float lowerAngle, float upperAngle);
    void enableLimit(JointId joint, bool enable);

    int bodyCount() const;
    // Calls made with stale or null handles since the world was made (the first is logged).
    int staleHandleUses() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The physics library's version as it reports itself at run time: "Box2D 2.4.0" (the 2.4.1 package says 2.4.0).
std::string physicsLibraryVersion();

}  // namespace korvalo
