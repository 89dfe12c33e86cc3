#pragma once
// A running scene: the single owner of its objects. It calls the components' life-cycle hooks in the order the
// objects and components were added, and removes destroyed objects at the end of the frame.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace korvalo {

// A per-scene service (the physics world, for one) that the frame loop steps with the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed physics step of dt seconds of scaled time, after the every-physics-step hooks.
    virtual void fixedStep(double /*dt*/) {}
};

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }

    // A new empty object at the root or under `parent`.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // A copy of the template at a world position and z rotation (degrees), under `parent` if given.
    SceneObject& instantiate(const Template& prototype, Vec3 position, float rotationZ,
                             SceneObject* parent = nullptr);
    // A copy at the prototype's own local position.
    SceneObject& instantiate(const Template& prototype, SceneObject* parent = nullptr);
    // Counts as empty at once; removed at the end of the frame.
    void destroy(SceneObject& object);

    // First active object with this name, or with this path ("Canvas/Panel/Button").
    SceneObject* find(const std::string& nameOrPath) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // Components of this type on active objects, in the order they were added.
    // The scene remembers which components are of each type asked for, until components come or go, so a
    // look-up every frame (key bindings, the bot) costs a walk over those only.
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : typeList<T>())
            if (c->life()->alive && c->object().activeInHierarchy()) out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    // The first of them, or null (no list is made: game code asks for one every frame).
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : typeList<T>())
            if (c->life()->alive && c->object().activeInHierarchy()) return dynamic_cast<T*>(c);
        return nullptr;
    }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Every live object, depth first in scene order.
    void forEachObject(const std::function<void(SceneObject&)>& visit) const;

    template <class T>
    T& system() {
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) it = systems_.emplace(typeid(T), std::make_unique<T>(*this)).first;
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The frame loop's side.
    void beginBuild() { building_ = true; }
    void endBuild();
    void runPendingStarts();
    // Calls `hook` on every started, enabled component of an active object, in order.
    void forEachRunning(const std::function<void(Component&)>& hook);
    // The same for one per-step, per-frame or overlay hook (Component::kIdleFrame...), over that hook's own list:
    // the components of the scene that run now and use the hook, in creation order. A pass costs the components
    // that do the work, not the labels and images of the panels hidden or never shown. A component joins the
    // lists when it starts and again whenever it may run once more (enabled, its object shown or moved), in its
    // place in the order, also during a pass (it then runs in it if its turn has not passed, as it would
    // in a walk over every component); it leaves them after a pass in which it was found idle or not running.
    template <class Hook>
    void forEachRunning(unsigned idleHook, Hook&& hook) {
        const std::size_t h = hookIndex(idleHook);
        std::vector<Component*>& list = hookLists_[h];
        bool stale = false;
        passing_[h] = true;
        for (cursor_[h] = 0; cursor_[h] < list.size(); ++cursor_[h]) {
            Component* c = list[cursor_[h]];
            if ((c->idleHooks() & idleHook) == 0 && c->isActiveAndEnabled()) {
                hook(*c);
                stale |= (c->idleHooks() & idleHook) != 0;
            } else {
                stale = true;
            }
        }
        passing_[h] = false;
        if (stale) unlistStale(idleHook);
    }
    void fixedStepSystems(double dt);
    void removeDestroyed();
    void destroyAll();

private:
    friend class SceneObject;
    void objectAdded(SceneObject& object);
    void componentAdded(Component& component);
    void activeChanged(SceneObject& object, bool nowActive);
    void activate(SceneObject& object);
    void deactivate(SceneObject& object);
    void createComponent(Component& c);
    void enableComponent(Component& c);
    std::unique_ptr<SceneObject> detachRoot(SceneObject& object);
    void adoptRoot(std::unique_ptr<SceneObject> object);
    void markDestroyed(SceneObject& object);
    // A component joins the scene, at the end of the creation order.
    void track(Component& component);
    // A started component that may run joins the hook lists it is not on (and does not leave idle), in its place
    // in the creation order.
    void relist(Component& component);
    void relistSubtree(SceneObject& object);
    // Takes off a hook's list the components found idle or not running.
    void unlistStale(unsigned idleHook);
    static constexpr std::size_t hookIndex(unsigned idleHook) {
        return idleHook == Component::kIdlePhysicsStep ? 0 : idleHook == Component::kIdleFrame ? 1 : 2;
    }

    int buildIndex_;
    std::string name_;
    bool building_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order
    std::uint64_t componentsVersion_ = 1;  // moves on whenever components_ changes
    std::uint64_t lastOrder_ = 0;          // the creation order given to the last component tracked
    // Per hook (physics step, frame, overlay): every started component that runs and does not leave the hook
    // idle, in creation order (and some that stopped running since the last pass).
    std::array<std::vector<Component*>, 3> hookLists_;
    std::array<bool, 3> passing_{};          // a pass over the list is running
    std::array<std::size_t, 3> cursor_{};    // where that pass is
    bool startsPending_ = true;            // a component may be due to start
    struct TypeList {
        std::uint64_t version = 0;
        std::vector<Component*> components;
    };
    // By type slot: a number each type asked for gets once, so that a look-up does not hash the type's name.
    mutable std::vector<TypeList> typeLists_;
    static std::size_t nextTypeSlot();
    template <class T>
    static std::size_t typeSlot() {
        static const std::size_t slot = nextTypeSlot();
        return slot;
    }
    // The components of type T in creation order, live or not, made again after components come or go.
    template <class T>
    const std::vector<Component*>& typeList() const {
        const std::size_t slot = typeSlot<T>();
        if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
        TypeList& list = typeLists_[slot];
        if (list.version != componentsVersion_) {
            list.components.clear();
            for (Component* c : components_)
                if (dynamic_cast<T*>(c)) list.components.push_back(c);
            list.version = componentsVersion_;
        }
        return list.components;
    }
    std::vector<Component*> deferredCreates_;
    std::vector<SceneObject*> pendingDestroy_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    friend class Component;
};

}  // namespace korvalo
