#pragma once
// Handles, definitions and events of the physics world. World units are the pitch's units (the pitch is about
// 11 x 20), angles are degrees counter-clockwise, time is seconds, mass is density times area.
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace korvalo {

// A handle to a body, fixture or joint. It knows when its target is gone: the world bumps a slot's generation
// when the target is destroyed, so an old handle stops matching and every call with it does nothing safely.
template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: the null handle, never issued
    constexpr bool isNull() const { return generation == 0; }
    constexpr bool operator==(const PhysicsHandle&) const = default;
    constexpr auto operator<=>(const PhysicsHandle&) const = default;
};
using BodyId = PhysicsHandle<struct BodyTag>;
using FixtureId = PhysicsHandle<struct FixtureTag>;
using JointId = PhysicsHandle<struct JointTag>;

constexpr int kLayerCount = 32;

struct WorldDef {
    Vec2 gravity{0, -9.81f};     // units per second squared; the matches use (0, -9.81)
    int velocityIterations = 8;  // solver passes per step; 8 keeps flipper contacts stiff
    int positionIterations = 3;  // overlap correction passes per step
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;               // world units
    float angle = 0;             // degrees, counter-clockwise
    Vec2 velocity;               // units per second
    float angularVelocity = 0;   // degrees per second, counter-clockwise
    float linearDamping = 0;     // per second: velocity loses this fraction per second (0 = none)
    float angularDamping = 0;    // per second, as linear damping
    float gravityScale = 1;      // 1 = full world gravity, 0 = none
    bool bullet = false;         // continuous collision against dynamic bodies too; the ball is one
    bool fixedRotation = false;  // never turns
    bool allowSleep = true;      // may fall asleep when at rest (woken by contact, force or velocity)
    bool enabled = true;         // a disabled body takes no part in the world until enabled
    int layer = 0;               // collision layer 0..31 of every fixture made on it
    uint64_t userId = 0;         // the owner's id, reported back in events
};

enum class ShapeType { Circle, Box, Polygon, Chain };

// One collider shape on a body. Build it with the helpers below, then set the material.
struct ShapeDef {
    ShapeType type = ShapeType::Circle;
    float radius = 0.5f;           // circle radius, units
    Vec2 halfExtents{0.5f, 0.5f};  // box half width and half height, units
    Vec2 offset;                   // circle or box centre in body space, units
    float angle = 0;               // box rotation in body space, degrees
    // Polygon: 3..8 points in body space (their convex hull is used). Chain: 2 or more points (3 or more for
    // a loop) in body space. A chain collides on one side only, the side to the right of each edge when
    // walking from point i to point i + 1; a body coming from the left passes through. An enclosure that
    // keeps the ball in is therefore wound clockwise, and a floor under the ball runs from right to left.
    std::vector<Vec2> vertices;
    bool loop = false;       // chain: joins the last point back to the first
    float density = 1;       // mass per square unit; ignored on static and kinematic bodies
    float friction = 0.2f;   // 0 = ice; combined with the other fixture's as sqrt(a * b)
    float restitution = 0;   // bounce, 0..1; the larger of the two fixtures' values is used
    bool isTrigger = false;  // a trigger zone: reports enter, stay and exit, pushes nothing
    int layer = -1;          // collision layer 0..31; -1 takes the body's layer
    uint64_t userId = 0;     // the owner's id, reported back in events

    static ShapeDef circle(float radius, Vec2 offset = {});
    static ShapeDef box(Vec2 halfExtents, Vec2 offset = {}, float angle = 0);
    static ShapeDef polygon(std::vector<Vec2> points);
    static ShapeDef chain(std::vector<Vec2> points, bool loop);
};

// A hinge (revolute joint) between two bodies at a world point, with an optional motor and angle limits. The
// joint angle is body B's turn relative to body A since the joint was made: 0 at creation.
struct HingeDef {
    BodyId bodyA;  // null: the world's fixed ground
    BodyId bodyB;
    Vec2 anchor;  // world units, where the two bodies are pinned together
    bool enableMotor = false;
    float motorSpeed = 0;      // degrees per second, counter-clockwise; the flippers use +-3200
    float maxMotorTorque = 0;  // mass * units^2 / s^2; the flippers use 3200
    bool enableLimit = false;
    float lowerAngle = 0;  // degrees, joint angle limits; the flippers use about -30 and +30
    float upperAngle = 0;
    bool collideConnected = false;  // whether the two bodies still collide with each other
    uint64_t userId = 0;
};

// One side of a reported contact. The handles may already be stale when an event is read (the body was
// destroyed in the meantime); the user ids stay readable.
struct ContactSide {
    FixtureId fixture;
    BodyId body;
    uint64_t fixtureUserId = 0;
    uint64_t bodyUserId = 0;
};

// Trigger enter, stay or exit. Enter is reported for the first step in which the two overlap, stay for each
// following step in which they still overlap, exit for the first step in which they no longer do.
struct TriggerEvent {
    ContactSide trigger;
    ContactSide other;
    // The other body crossed the zone within the step and is already past it (trigger zones get no continuous
    // collision, so fast bodies are swept against them): its enter and exit are both reported for this step,
    // both marked, and no stay.
    bool crossed = false;
};

// Two solid fixtures touched for the first time. Recorded at the moment of touching, before the solver
// pushes them apart, so the velocities are those that brought them together.
struct CollisionEvent {
    ContactSide a;
    ContactSide b;
    Vec2 point;             // world units, the middle of the contact points
    Vec2 normal;            // unit vector from a towards b
    Vec2 velocityA;         // units per second, a's linear velocity
    Vec2 velocityB;         // units per second, b's linear velocity
    Vec2 relativeVelocity;  // units per second, b's velocity at the point minus a's (spin included)
};

struct CollisionEndEvent {
    ContactSide a;
    ContactSide b;
};

}  // namespace korvalo
