#pragma once
// The components that put scene objects into the physics world: RigidBody, the colliders and HingeJoint, and
// the per-scene PhysicsScene that steps the world, keeps bodies and transforms in step and delivers the
// step's events to the components after the step.

#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace korvalo {

class RigidBody;
class Collider;

// What a collision begin tells both sides. `otherVelocity` is the other body's velocity when they touched,
// before the solver pushed them apart.
struct Collision {
    Collider* collider = nullptr;     // the other side's collider
    RigidBody* rigidbody = nullptr;   // the other side's body, when it has one
    Vec2 point;                       // world units
    Vec2 normal;                      // from this side towards the other
    Vec2 otherVelocity;               // units per second
    Vec2 relativeVelocity;            // units per second, other minus this at the point
    SceneObject& object() const;      // the other side's object
};

// One physics world per scene. Gravity and the layer matrix are the scene's settings.
class PhysicsScene : public SceneSystem {
public:
    explicit PhysicsScene(Scene& scene);
    ~PhysicsScene() override;
    PhysicsWorld& world() { return world_; }
    void fixedStep(double dt) override;

    // World gravity for every scene (units per second squared); the matches use (0, -9.81).
    static Vec2 defaultGravity;
    Vec2 gravity() const { return world_.gravity(); }
    void setGravity(Vec2 g) { world_.setGravity(g); }
    void setLayersCollide(int a, int b, bool collide) { world_.setLayersCollide(a, b, collide); }

    // Book-keeping for the components.
    std::uint64_t registerBody(RigidBody& body);
    std::uint64_t registerCollider(Collider& collider);
    void unregister(std::uint64_t id);

private:
    Collider* colliderOf(std::uint64_t id) const;
    void deliver();
    Scene& scene_;
    PhysicsWorld world_;
    std::uint64_t nextId_ = 1;
    struct BodyEntry {
        std::uint64_t id;
        Ref<RigidBody> body;
    };
    std::vector<BodyEntry> bodies_;  // in the order they were made
    std::unordered_map<std::uint64_t, Ref<Collider>> colliders_;
};

enum class RigidBodyType { Dynamic, Kinematic, Static };

class RigidBody : public Component {
    K_COMPONENT(RigidBody)
    RigidBodyType bodyType = RigidBodyType::Dynamic;
    float mass = 0;               // kg-like units; 0 keeps density times area
    float gravityScale = 1;
    float linearDamping = 0;      // per second
    float angularDamping = 0.05f; // per second
    bool bullet = false;          // continuous collision: the ball is one
    bool fixedRotation = false;
    bool allowSleep = true;

    Vec2 position() const;
    float rotation() const;  // degrees
    // Moves the body at once (no sweep); the transform follows.
    void setPosition(Vec2 p);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    // A continuous force for the next physics step: velocity changes by force * dt / mass.
    void addForce(Vec2 force);
    void addImpulse(Vec2 impulse);
    float bodyMass() const;
    void setGravityScale(float scale);
    void setBullet(bool b);
    // Drawing between the last two physics states (t = 0 previous, 1 current).
    Vec2 interpolatedPosition(float t) const;
    float interpolatedRotation(float t) const;

    BodyId id() const { return body_; }
    PhysicsWorld* world() const;
    void ensureCreated();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsScene;
    BodyId body_{};
    std::uint64_t userId_ = 0;
    std::uint64_t syncedVersion_ = 0;
    int syncedLayer_ = -1;
    PhysicsScene* physics_ = nullptr;
};

// A collider on its object: attached to the nearest RigidBody on the object or its parents, else fixed in the
// world where the object stands. Shapes are in the object's local units.
class Collider : public Component {
public:
    bool isTrigger = false;
    float density = 1;
    float friction = 0.2f;
    float restitution = 0;

    RigidBody* attachedRigidbody() const;
    FixtureId id() const { return fixture_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // The shape in the object's own space.
    virtual ShapeDef localShape() const = 0;

private:
    friend class PhysicsScene;
    friend class RigidBody;
    void create();
    void release();
    FixtureId fixture_{};
    BodyId ownBody_{};  // the fixed body of a collider without a RigidBody
    std::uint64_t userId_ = 0;
    std::uint64_t syncedVersion_ = 0;
    PhysicsScene* physics_ = nullptr;
    Ref<RigidBody> body_;
};

class CircleCollider : public Collider {
    K_COMPONENT(CircleCollider)
    float radius = 0.5f;
    Vec2 offset;

protected:
    ShapeDef localShape() const override;
};

class BoxCollider : public Collider {
    K_COMPONENT(BoxCollider)
    Vec2 size{1, 1};
    Vec2 offset;
    float angle = 0;  // degrees

protected:
    ShapeDef localShape() const override;
};

class PolygonCollider : public Collider {
    K_COMPONENT(PolygonCollider)
    std::vector<Vec2> points;  // 3 to 8, convex

protected:
    ShapeDef localShape() const override;
};

// A chain of edges, solid on the right of each edge walking from point to point: wind enclosures clockwise.
class ChainCollider : public Collider {
    K_COMPONENT(ChainCollider)
    std::vector<Vec2> points;
    bool loop = false;

protected:
    ShapeDef localShape() const override;
};

// A hinge between this object's body and `connectedBody` (empty: the world) at `anchor`, a point in this
// object's local space. Angles are relative to the pose at creation, counter-clockwise positive.
class HingeJoint : public Component {
    K_COMPONENT(HingeJoint)
    Ref<RigidBody> connectedBody;
    Vec2 anchor;
    bool useMotor = false;
    float motorSpeed = 0;      // degrees per second, counter-clockwise; the flippers use +-3200
    float maxMotorTorque = 0;  // the flippers use 3200
    bool useLimits = false;
    float lowerAngle = 0;      // degrees
    float upperAngle = 0;

    void setMotorSpeed(float degreesPerSecond);
    void setMaxMotorTorque(float torque);
    float jointAngle() const;
    float jointSpeed() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void release();
    JointId joint_{};
    PhysicsScene* physics_ = nullptr;
};

}  // namespace korvalo
