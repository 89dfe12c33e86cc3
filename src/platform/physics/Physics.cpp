/*
 * Ties scene components to their scene's physics world. Enabling a component makes its body,
 * fixture or joint from its public fields, and the ids given out at registration lead contact
 * events back to their colliders. A fixed step pushes changed transforms into the world, steps it,
 * writes the moved bodies' poses back and then delivers the events. Stored transform versions keep
 * the two directions apart: a version equal to the transform's means the body already has that
 * pose. Bodies must exist before fixtures and joints refer to them, so colliders and hinges call
 * ensureCreated() first.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

// Null for an object outside a scene. Callers test object().scene() first and then use the result
// unchecked.
PhysicsScene* physicsOf(const Component& c) {
    Scene* scene = c.object().scene();
    return scene ? &scene->system<PhysicsScene>() : nullptr;
}

// The two enums order their values differently: Dynamic is 0 in one, Static is 0 in the other. A
// plain cast would make dynamic bodies static.
BodyType toWorld(RigidBodyType t) {
    switch (t) {
        case RigidBodyType::Dynamic: return BodyType::Dynamic;
        case RigidBodyType::Kinematic: return BodyType::Kinematic;
        case RigidBodyType::Static: return BodyType::Static;
    }
    return BodyType::Dynamic;
}

// Moves a shape from the collider object's space into its body's space. A collider without a RigidBody gets a
// fixed body of its own at the object's place and turn (bodyT null): then only the scale applies.
ShapeDef toBodySpace(ShapeDef shape, const Transform& colliderT, const Transform* bodyT) {
    Vec3 s = colliderT.lossyScale();
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, 3)
    // becomes 1.5. Absolute values keep sizes positive on mirrored objects.
    shape.radius *= std::max(std::abs(s.x), std::abs(s.y));
    shape.halfExtents = {shape.halfExtents.x * std::abs(s.x), shape.halfExtents.y * std::abs(s.y)};
    auto map = [&](Vec2 local) {
        if (!bodyT) return Vec2{local.x * s.x, local.y * s.y};
        return bodyT->inverseTransformPoint(colliderT.transformPoint(local));
    };
    shape.offset = map(shape.offset);
    for (Vec2& v : shape.vertices) v = map(v);
    // Only the turn relative to the body is added: a collider at 50 degrees on a body at 20 adds
    // 30. Without a body, the collider's own fixed body carries the whole turn.
    if (bodyT) shape.angle += colliderT.eulerAngles().z - bodyT->eulerAngles().z;
    return shape;
}

}  // namespace

Vec2 PhysicsScene::defaultGravity{0, -9.81f};

SceneObject& Collision::object() const { return collider->object(); }

// Gravity is copied here, so a later change to defaultGravity reaches only scenes made afterwards.
// 8 and 3 are the velocity and position iterations.
PhysicsScene::PhysicsScene(Scene& scene) : scene_(scene), world_(WorldDef{defaultGravity, 8, 3}) {}

PhysicsScene::~PhysicsScene() = default;

// Bodies and colliders draw ids from one counter that starts at 1, so an id belongs to one of them
// only and 0 can mean "not registered".
std::uint64_t PhysicsScene::registerBody(RigidBody& body) {
    std::uint64_t id = nextId_++;
    bodies_.push_back({id, Ref<RigidBody>(&body)});
    return id;
}

std::uint64_t PhysicsScene::registerCollider(Collider& collider) {
    std::uint64_t id = nextId_++;
    colliders_[id] = Ref<Collider>(&collider);
    return id;
}

void PhysicsScene::unregister(std::uint64_t id) {
    std::erase_if(bodies_, [id](const BodyEntry& entry) { return entry.id == id; });
    colliders_.erase(id);
}

// Null once the id is unregistered, which happens when a handler destroys a collider whose events
// are still waiting; deliver() skips those.
Collider* PhysicsScene::colliderOf(std::uint64_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second.get();
}

void PhysicsScene::fixedStep(double dt) {
    // Transforms written by game code since the last step move their bodies; layer changes refilter.
    for (const BodyEntry& entry : bodies_) {
        RigidBody* rb = entry.body.get();
        if (!rb || rb->body_.isNull()) continue;
        const Transform& t = rb->transform();
        if (t.version() != rb->syncedVersion_) {
            world_.setTransform(rb->body_, t.position().xy(), t.rotationZ());
            rb->syncedVersion_ = t.version();
        }
        if (rb->object().layer() != rb->syncedLayer_) {
            world_.setLayer(rb->body_, rb->object().layer());
            rb->syncedLayer_ = rb->object().layer();
        }
    }
    // Only colliders with a fixed body of their own are handled here; the others are carried by
    // their RigidBody.
    for (auto& [id, ref] : colliders_) {
        Collider* c = ref.get();
        if (!c || c->ownBody_.isNull()) continue;
        const Transform& t = c->transform();
        if (t.version() != c->syncedVersion_) {
            world_.setTransform(c->ownBody_, t.position().xy(), t.rotationZ());
            c->syncedVersion_ = t.version();
        }
        if (world_.layer(c->fixture_) != c->object().layer()) world_.setLayer(c->fixture_, c->object().layer());
    }
    world_.step(static_cast<float>(dt));
    for (const BodyEntry& entry : bodies_) {
        RigidBody* rb = entry.body.get();
        // The step does not move static bodies, so their transforms stay in charge and are not
        // overwritten.
        if (!rb || rb->body_.isNull() || rb->bodyType == RigidBodyType::Static) continue;
        if (!world_.isEnabled(rb->body_)) continue;
        Transform& t = rb->transform();
        Vec3 p = t.position();
        Vec2 q = world_.position(rb->body_);
        // The simulation is flat, so the object's depth is kept.
        t.setPosition({q.x, q.y, p.z});
        t.setRotationZ(world_.angle(rb->body_));
        // Taken after both writes; otherwise the next step would mistake this write-back for a
        // move by game code and teleport the body.
        rb->syncedVersion_ = t.version();
    }
    // Comes last, so handlers see the transforms as they are after the step.
    deliver();
}

void PhysicsScene::deliver() {
    // Copies: a handler may destroy bodies or start another step's bookkeeping.
    auto enters = world_.triggerEnters();
    auto stays = world_.triggerStays();
    auto exits = world_.triggerExits();
    auto begins = world_.collisionBegins();
    auto send = [&](Collider* self, Collider* other, auto&& hook) {
        // Tested on every send, because the handlers of one side may have destroyed either
        // collider before the other side's turn.
        if (!self || !other || !self->life()->alive || !other->life()->alive) return;
        for (auto& c : self->object().components())
            if (c->isActiveAndEnabled()) hook(*c, *other);
        RigidBody* rb = self->attachedRigidbody();
        // A collider on a child object also reports to the components beside its body. When both
        // share one object, the test stops them from being called twice.
        if (rb && &rb->object() != &self->object())
            for (auto& c : rb->object().components())
                if (c->isActiveAndEnabled()) hook(*c, *other);
    };
    auto both = [&](const std::vector<TriggerEvent>& events, auto&& hook) {
        for (const TriggerEvent& e : events) {
            Collider* trigger = colliderOf(e.trigger.fixtureUserId);
            Collider* other = colliderOf(e.other.fixtureUserId);
            send(trigger, other, hook);
            send(other, trigger, hook);
        }
    };
    // Enters go out before exits, so a zone crossed within a single step still reports its enter
    // first.
    both(enters, [](Component& c, Collider& o) { c.onTriggerEnter(o); });
    both(stays, [](Component& c, Collider& o) { c.onTriggerStay(o); });
    both(exits, [](Component& c, Collider& o) { c.onTriggerExit(o); });
    for (const CollisionEvent& e : begins) {
        Collider* a = colliderOf(e.a.fixtureUserId);
        Collider* b = colliderOf(e.b.fixtureUserId);
        if (!a || !b) continue;
        // The event is described from a towards b, so side b gets the normal and relative velocity
        // negated. If a falls at (0, -5) onto a resting b, the relative velocity is (0, 5) for a
        // and (0, -5) for b.
        Collision forA{b, b->attachedRigidbody(), e.point, e.normal, e.velocityB, e.relativeVelocity};
        Collision forB{a, a->attachedRigidbody(), e.point, e.normal * -1.0f, e.velocityA,
                       e.relativeVelocity * -1.0f};
        send(a, b, [&](Component& c, Collider&) { c.onCollisionBegin(forA); });
        send(b, a, [&](Component& c, Collider&) { c.onCollisionBegin(forB); });
    }
}

// Null until ensureCreated() has run in a scene; until then the getters below fall back on the
// transform, the fields or zero.
PhysicsWorld* RigidBody::world() const { return physics_ ? &physics_->world() : nullptr; }

void RigidBody::ensureCreated() {
    // Returns at once when the body exists, so colliders, hinges and onEnable() may call it in
    // whatever order they are enabled.
    if (!body_.isNull() || !object().scene()) return;
    physics_ = physicsOf(*this);
    userId_ = physics_->registerBody(*this);
    BodyDef def;
    def.type = toWorld(bodyType);
    def.position = transform().position().xy();
    def.angle = transform().rotationZ();
    def.gravityScale = gravityScale;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.bullet = bullet;
    def.fixedRotation = fixedRotation;
    def.allowSleep = allowSleep;
    def.layer = object().layer();
    def.userId = userId_;
    body_ = physics_->world().createBody(def);
    // The body was made at this pose, so the next step need not push it again.
    syncedVersion_ = transform().version();
    syncedLayer_ = object().layer();
}

void RigidBody::onEnable() {
    ensureCreated();
    if (auto* w = world()) {
        w->setEnabled(body_, true);
        w->setTransform(body_, transform().position().xy(), transform().rotationZ());
        syncedVersion_ = transform().version();
    }
    // Colliders made before this body (or while it was away) join it now.
    for (Collider* c : object().getComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->fixture_.isNull() || c->attachedRigidbody() != this) {
            c->release();
            c->create();
        }
    }
    // Set after the fixtures, since Box2D recomputes a body's mass from density when a fixture is
    // added.
    if (mass > 0) world()->setMass(body_, mass);
}

// The body and its registration are kept, so enabling again reuses the same handle; onDestroy()
// gives them up.
void RigidBody::onDisable() {
    if (auto* w = world()) w->setEnabled(body_, false);
}

void RigidBody::onDestroy() {
    // Box2D destroys a body's fixtures along with it, so Collider::release() checks its handle
    // before using it.
    if (auto* w = world(); w && w->isValid(body_)) w->destroyBody(body_);
    if (physics_) physics_->unregister(userId_);
    body_ = {};
}

Vec2 RigidBody::position() const { return world() ? world()->position(body_) : transform().position().xy(); }
float RigidBody::rotation() const { return world() ? world()->angle(body_) : transform().rotationZ(); }
void RigidBody::setPosition(Vec2 p) {
    if (auto* w = world()) w->setTransform(body_, p, w->angle(body_));
    Vec3 old = transform().position();
    transform().setPosition({p.x, p.y, old.z});
    // Both sides now hold the new position, so the next step does not teleport the body a second
    // time.
    syncedVersion_ = transform().version();
}
Vec2 RigidBody::velocity() const { return world() ? world()->velocity(body_) : Vec2{}; }
void RigidBody::setVelocity(Vec2 v) {
    if (auto* w = world()) w->setVelocity(body_, v);
}
float RigidBody::angularVelocity() const { return world() ? world()->angularVelocity(body_) : 0.0f; }
void RigidBody::setAngularVelocity(float d) {
    if (auto* w = world()) w->setAngularVelocity(body_, d);
}
void RigidBody::addForce(Vec2 f) {
    if (auto* w = world()) w->addForce(body_, f);
}
void RigidBody::addImpulse(Vec2 i) {
    if (auto* w = world()) w->addImpulse(body_, i);
}
float RigidBody::bodyMass() const { return world() ? world()->mass(body_) : mass; }
void RigidBody::setGravityScale(float s) {
    // The field is kept as well, so a body created later starts with this value.
    gravityScale = s;
    if (auto* w = world()) w->setGravityScale(body_, s);
}
void RigidBody::setBullet(bool b) {
    bullet = b;
    if (auto* w = world()) w->setBullet(body_, b);
}
Vec2 RigidBody::interpolatedPosition(float t) const {
    return world() ? world()->interpolatedPosition(body_, t) : transform().position().xy();
}
float RigidBody::interpolatedRotation(float t) const {
    return world() ? world()->interpolatedAngle(body_, t) : transform().rotationZ();
}

// The search starts at the collider's own object and passes over disabled bodies, so a body
// further up may be chosen, or none.
RigidBody* Collider::attachedRigidbody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (RigidBody* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::create() {
    if (!fixture_.isNull() || !object().scene()) return;
    physics_ = physicsOf(*this);
    PhysicsWorld& w = physics_->world();
    RigidBody* rb = attachedRigidbody();
    // The collider may be enabled before its body, and createFixture() needs a valid body id.
    if (rb) rb->ensureCreated();
    ShapeDef shape = toBodySpace(localShape(), transform(), rb ? &rb->transform() : nullptr);
    shape.isTrigger = isTrigger;
    shape.density = density;
    shape.friction = friction;
    shape.restitution = restitution;
    shape.layer = object().layer();
    // The id outlives release(), so a collider that is disabled and enabled again is registered
    // only once.
    if (!userId_) userId_ = physics_->registerCollider(*this);
    shape.userId = userId_;
    BodyId target;
    if (rb) {
        target = rb->id();
        body_ = Ref<RigidBody>(rb);
    } else {
        BodyDef def;
        def.type = BodyType::Static;
        def.position = transform().position().xy();
        def.angle = transform().rotationZ();
        def.layer = object().layer();
        ownBody_ = w.createBody(def);
        syncedVersion_ = transform().version();
        target = ownBody_;
    }
    fixture_ = w.createFixture(target, shape);
    // The new fixture may have changed the mass through its density, so a fixed mass is applied
    // again.
    if (rb && rb->mass > 0) w.setMass(rb->id(), rb->mass);
}

void Collider::release() {
    if (!physics_) return;
    PhysicsWorld& w = physics_->world();
    // The fixture is gone already when its body went first.
    if (w.isValid(fixture_)) w.destroyFixture(fixture_);
    if (w.isValid(ownBody_)) w.destroyBody(ownBody_);
    // Null handles let create() run again; it returns early while a fixture is set.
    fixture_ = {};
    ownBody_ = {};
    body_.reset();
}

void Collider::onEnable() { create(); }
void Collider::onDisable() { release(); }
void Collider::onDestroy() {
    release();
    if (physics_ && userId_) physics_->unregister(userId_);
    userId_ = 0;
}

ShapeDef CircleCollider::localShape() const { return ShapeDef::circle(radius, offset); }
// Size is the full width and height, while the shape wants halves: 2 x 1 becomes 1 x 0.5.
ShapeDef BoxCollider::localShape() const { return ShapeDef::box({size.x / 2, size.y / 2}, offset, angle); }
ShapeDef PolygonCollider::localShape() const { return ShapeDef::polygon(points); }
ShapeDef ChainCollider::localShape() const { return ShapeDef::chain(points, loop); }

void HingeJoint::onEnable() {
    if (!joint_.isNull() || !object().scene()) return;
    // Unlike a collider, a hinge does not search the parents: the body must be on this very
    // object.
    RigidBody* rb = object().getComponent<RigidBody>();
    if (!rb) {
        logError("hinge on \"" + object().name + "\" has no RigidBody on its object");
        return;
    }
    rb->ensureCreated();
    physics_ = physicsOf(*this);
    HingeDef def;
    // Without a connected body, bodyA stays null, which pins the hinge to the world's fixed
    // ground.
    if (connectedBody) {
        connectedBody->ensureCreated();
        def.bodyA = connectedBody->id();
    }
    def.bodyB = rb->id();
    // Converted to world units once, at creation, so changing the anchor field later does not move
    // an existing joint.
    def.anchor = transform().transformPoint(anchor);
    def.enableMotor = useMotor;
    def.motorSpeed = motorSpeed;
    def.maxMotorTorque = maxMotorTorque;
    def.enableLimit = useLimits;
    def.lowerAngle = lowerAngle;
    def.upperAngle = upperAngle;
    joint_ = physics_->world().createHinge(def);
}

void HingeJoint::release() {
    // Box2D destroys joints together with either of their bodies, so the handle may already be
    // stale here.
    if (physics_ && physics_->world().isValid(joint_)) physics_->world().destroyJoint(joint_);
    joint_ = {};
}

void HingeJoint::onDisable() { release(); }
void HingeJoint::onDestroy() { release(); }

void HingeJoint::setMotorSpeed(float degreesPerSecond) {
    // The field keeps the speed for a joint made later; an existing joint gets it at once.
    motorSpeed = degreesPerSecond;
    if (physics_ && !joint_.isNull()) physics_->world().setMotorSpeed(joint_, degreesPerSecond);
}
void HingeJoint::setMaxMotorTorque(float torque) {
    maxMotorTorque = torque;
    if (physics_ && !joint_.isNull()) physics_->world().setMaxMotorTorque(joint_, torque);
}
float HingeJoint::jointAngle() const { return physics_ ? physics_->world().hingeAngle(joint_) : 0.0f; }
float HingeJoint::jointSpeed() const { return physics_ ? physics_->world().hingeSpeed(joint_) : 0.0f; }

}  // namespace korvalo
