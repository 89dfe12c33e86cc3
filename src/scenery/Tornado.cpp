/*
 * Moves and spins the tornado on the frame clock and pushes bodies on the physics clock. A frame
 * advances t along the chosen path and picks another at the end; a trigger callback turns a body's
 * x into a sideways force, which dynamic bodies receive directly and kinematic ones through
 * carry(). The drifts_ list keeps one speed per carried body, and step_ tells which of them are
 * still inside.
 */
#include "scenery/Tornado.h"

#include <algorithm>
#include <cmath>

#include "opponents/PlayerLimiter.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void Tornado::onStart() {
    if (!Player_Type_Control_Script::effectsAllowed) {
        if (Scene* scene = object().scene()) scene->destroy(object());
        return;
    }
    tornadoBool = true;
    tornadoTurn = transform().localEulerAngles();
    choosePath();
}

void Tornado::choosePath() {
    const Path& path = coordsArray[static_cast<std::size_t>(engine().random().range(0, 4))];
    randomSpawnPoint = {static_cast<float>(path[0]), static_cast<float>(path[1]), 0};
    randomEndPoint = {static_cast<float>(path[2]), static_cast<float>(path[3]), 0};
}

void Tornado::onFrame() {
    if (!tornadoBool) return;
    const double dt = engine().time().deltaTime;
    // Wrapped, so that an hour of spinning turns as smoothly as the first minute.
    tornadoTurn.z = static_cast<float>(std::fmod(tornadoTurn.z + dt * turnSpeed, 360.0));
    transform().setLocalEulerAngles(tornadoTurn);
    if (t < 1) {
        t += static_cast<float>(dt * TornadoMoveSpeed);
        // t can pass 1 by part of a step; the clamp ends the crossing exactly on its end point.
        Vec2 at = lerp(randomSpawnPoint.xy(), randomEndPoint.xy(), std::clamp(t, 0.0f, 1.0f));
        transform().setLocalPosition({at.x, at.y, transform().localPosition().z});
    } else {
        // The next frame jumps to the new start.
        choosePath();
        t = 0;
    }
}

void Tornado::onPhysicsStep() {
    ++step_;
    // A body touched in the previous step still has lastStep equal to step_ - 1 and stays; one
    // that missed a step loses its entry, so it re-enters with speed 0.
    std::erase_if(drifts_, [this](const Drift& d) { return !d.body || d.lastStep < step_ - 1; });
}

void Tornado::onTriggerStay(Collider& other) {
    tg = other.object().tag;
    int power = 0;
    if (tg == "player")
        power = playerKickPower;
    else if (tg == "ball")
        power = ballKickPower;
    else
        return;
    RigidBody* body = other.attachedRigidbody();
    r2d = body;
    if (!body) return;
    float x = body->position().x;
    int k = power > 0 ? engine().random().range(0, power) : 0;
    // The sign of x sets the direction: x = 2 with k = 3 gives 6, x = -2 gives -6, and at x = 0
    // there is no push.
    float force = x * static_cast<float>(k);
    switch (body->bodyType) {
        case RigidBodyType::Dynamic: body->addForce({force, 0}); break;
        case RigidBodyType::Kinematic: carry(*body, force); break;
        case RigidBodyType::Static: break;
    }
}

void Tornado::carry(RigidBody& body, float force) {
    auto it = std::find_if(drifts_.begin(), drifts_.end(), [&](const Drift& d) { return d.body == &body; });
    if (it == drifts_.end()) it = drifts_.insert(drifts_.end(), Drift{Ref<RigidBody>(body), 0, step_});
    const float dt = static_cast<float>(engine().time().fixedDeltaTime);
    const float mass = body.mass > 0 ? body.mass : 1.0f;
    // Force 6 on mass 2 over a 0.02 s step adds 0.06 units per second.
    it->speed += force * dt / mass;
    it->lastStep = step_;
    Vec2 world = body.position();
    world.x += it->speed * dt;
    if (auto* limiter = body.object().getComponent<PlayerLimiter>()) {
        Transform* parent = body.transform().parent();
        // The limits are in the parent's space, so the world position goes there and back.
        Vec2 local = parent ? parent->inverseTransformPoint(world) : world;
        float clamped = std::min(std::max(local.x, limiter->leftLimit), limiter->rightLimit);
        if (clamped != local.x) it->speed = 0;  // against its limit the figure stops drifting
        local.x = clamped;
        world = parent ? parent->transformPoint(local) : local;
    }
    body.setPosition(world);
}

}  // namespace korvalo
