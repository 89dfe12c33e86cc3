#pragma once
// A behaviour attached to a scene object. The engine calls its hooks in this order within a frame:
// onCreated (once, when the object first becomes active in a scene) and onStart (once, before its first frame);
// then per physics step onPhysicsStep and the step's trigger and collision events; then onFrame; then routines.
//
// Every component class declares K_COMPONENT(ClassName) so that templates can copy it and tools can name it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace korvalo {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy of a running scene.
    bool isActiveAndEnabled() const;

    const std::shared_ptr<Life>& life() const { return life_; }

    // Hooks, in the order they run. The per-step, per-frame and overlay hooks that a class leaves as they are
    // mark themselves idle the first time they run, and the frame loop passes the component by from then on:
    // a scene of three hundred labels and images costs the loop nothing for them.
    virtual void onCreated() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() { idleHooks_ |= kIdlePhysicsStep; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionBegin(const Collision& /*collision*/) {}
    virtual void onFrame() { idleHooks_ |= kIdleFrame; }
    virtual void onAppPaused(bool /*paused*/) {}
    virtual void onOverlay() { idleHooks_ |= kIdleOverlay; }

    static constexpr unsigned kIdlePhysicsStep = 1, kIdleFrame = 2, kIdleOverlay = 4;
    // Which of those hooks this component leaves idle, as far as it has been seen.
    unsigned idleHooks() const { return idleHooks_; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Routines and repeating schedules of this component; they end with it.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Calls `action` after `delay` game seconds, then every `rate` game seconds (rate 0: once).
    void invokeRepeating(std::function<void()> action, double delay, double rate);
    void cancelInvoke();

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableSent_ = false;
    unsigned idleHooks_ = 0;
    std::uint64_t order_ = 0;  // place in its scene's creation order
};

}  // namespace korvalo

#define K_COMPONENT(Name)                                                              \
public:                                                                                \
    const char* typeName() const override { return #Name; }                           \
    std::unique_ptr<::korvalo::Component> clone() const override {                   \
        return std::make_unique<Name>(*this);                                          \
    }                                                                                  \
                                                                                       \
public:
