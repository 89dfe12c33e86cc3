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
#include <vector>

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

protected:
    // Whether a field that the scene wires (a handle, a pointer, a list) is set. The first time a field is found
    // empty, one error line names this component, its object and the field, and what goes without it:
    //     if (!wired(ledBoard, "ledBoard", "the board does not show the goal")) return;
    // logs "GoalTrigger_SP on 'Pitch/Goal': 'ledBoard' is not wired; the board does not show the goal". Check
    // where the field is needed, or once in onStart for fields that must be there from the start; a handle
    // whose object is destroyed during play is not missing wiring and is tested with a plain `if`.
    template <class Field>
    bool wired(const Field& field, const char* name, const char* without = nullptr) const {
        if (isSet(field)) return true;
        reportUnwired(name, without);
        return false;
    }

private:
    template <class Field>
    static bool isSet(const Field& field) {
        if constexpr (requires { field.empty(); }) return !field.empty();
        else return static_cast<bool>(field);
    }
    void reportUnwired(const char* name, const char* without) const;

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
    unsigned listed_ = 0;      // the hooks (kIdle... bits) on whose list of its scene it is
    mutable std::vector<std::string> unwiredReported_;  // fields already said to be missing; a copy starts afresh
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
