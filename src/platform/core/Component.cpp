/*
 * Ties a component to its scene and the engine: switching it on goes through the scene, while its
 * routines and schedules are held by the engine with the component as their owner.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

// The engine's schedules share this Life and drop their action once the flag falls, without
// touching the dead owner.
Component::~Component() { life_->alive = false; }

void Component::reportUnwired(const char* name, const char* without) const {
    if (std::find(unwiredReported_.begin(), unwiredReported_.end(), name) != unwiredReported_.end()) return;
    unwiredReported_.emplace_back(name);
    const std::string where = object_ ? " on '" + object_->path() + "'" : std::string();
    logError(std::string(typeName()) + where + ": '" + name + "' is not wired" + (without ? std::string("; ") + without : ""));
}

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->scene() || !created_) return;
    if (enabled) object_->scene()->enableComponent(*this);
    else if (enableSent_) {
        enableSent_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && life_->alive && object_ && object_->scene() && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    // A disabled component on an active object can still start one; on an inactive object the
    // routine is dropped.
    if (!life_->alive || !object_ || !object_->activeInHierarchy()) return {};
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

void Component::invokeRepeating(std::function<void()> action, double delay, double rate) {
    // A one-off call due while the component is disabled waits for its return; missed repeats are
    // skipped.
    engine().schedule(this, std::move(action), delay, rate);
}

void Component::cancelInvoke() { engine().cancelSchedules(this); }

}  // namespace korvalo
