/*
 * Owns a scene's object trees and drives their components through creation, enabling, start, the
 * repeated hooks and removal. Whatever joins is first tracked, which fixes its place in the
 * creation order, then created and enabled if its object is active; during a build those hooks
 * wait for endBuild. runPendingStarts starts what is due and puts it on the hook lists that the
 * passes walk. Destruction has two stages: destroy marks a subtree dead and queues it, and
 * removeDestroyed later runs onDestroy and frees it.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Engine.h"

namespace korvalo {
namespace {

// Visits an object before its children. With activeOnly, an inactive object cuts off its whole
// branch, but the ancestors of the starting object are not looked at, so activate relies on its
// callers for that.
template <class F>
void forSubtree(SceneObject& object, bool activeOnly, F&& visit) {
    if (activeOnly && !object.activeSelf()) return;
    visit(object);
    for (auto& child : object.children()) forSubtree(*child, activeOnly, visit);
}

}  // namespace

// Slots are shared by all scenes, while each scene keeps its own lists by slot. The atomic counter
// gives two types different numbers even if they are first asked for on different threads.
std::size_t Scene::nextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() { destroyAll(); }

SceneObject& Scene::create(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    if (parent) return parent->addChild(std::move(object));
    SceneObject& ref = *object;
    adoptRoot(std::move(object));
    return ref;
}

// Under a parent, addChild reports the copy to the parent's scene; a root is reported by
// adoptRoot. Outside a build, onCreated and onEnable of an active copy have run by the time this
// returns.
SceneObject& Scene::instantiate(const Template& prototype, SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = prototype.copyTree();
    if (parent) return parent->addChild(std::move(copy));
    SceneObject& ref = *copy;
    adoptRoot(std::move(copy));
    return ref;
}

SceneObject& Scene::instantiate(const Template& prototype, Vec3 position, float rotationZ, SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = prototype.copyTree();
    SceneObject& ref = *copy;
    // Placed before it joins the scene, so that its body starts where it was put.
    if (parent) {
        // The parent link is lent for the placement only, so that the world position is worked out
        // against the parent while the copy is in no scene and no hook can run; addChild then sets
        // it for good.
        copy->parent_ = parent;
        copy->transform().setPosition(position);
        copy->transform().setRotationZ(rotationZ);
        copy->parent_ = nullptr;
        parent->addChild(std::move(copy));
    } else {
        copy->transform().setPosition(position);
        copy->transform().setRotationZ(rotationZ);
        adoptRoot(std::move(copy));
    }
    return ref;
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> object) {
    SceneObject& ref = *object;
    roots_.push_back(std::move(object));
    ref.transform().touch();
    // An object that is only moving to the root still has its scene_, so it is not tracked twice
    // and its components keep their place in the creation order.
    if (!ref.scene_) objectAdded(ref);
}

// Hands back ownership but leaves scene_ set, which is how adoptRoot and addChild tell a move from
// a new arrival. Null if the object is not a root.
std::unique_ptr<SceneObject> Scene::detachRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

// The whole subtree is tracked before any hook runs, so an onCreated that looks up components by
// type can already find those further down the tree.
void Scene::objectAdded(SceneObject& object) {
    object.setSceneRecursive(this);
    forSubtree(object, false, [&](SceneObject& o) {
        for (auto& c : o.components()) track(*c);
    });
    ++componentsVersion_;
    if (object.activeInHierarchy()) activate(object);
}

// Orders start at 1 and only grow, and components are appended, so components_ stays sorted by
// order_.
void Scene::track(Component& component) {
    component.order_ = ++lastOrder_;
    components_.push_back(&component);
}

void Scene::relist(Component& component) {
    // A component that has not started is left out; runPendingStarts calls this again once it has
    // set started_. Whether it is active is not tested, since a pass drops the entries that do not
    // run.
    if (!component.started_ || !component.life_->alive) return;
    const auto before = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    for (std::size_t h = 0; h < hookLists_.size(); ++h) {
        // Lists 0, 1 and 2 go with the masks 1, 2 and 4, so the idle constants and hookIndex have
        // to agree with this shift.
        const unsigned bit = 1u << h;
        if ((component.listed_ & bit) || (component.idleHooks_ & bit)) continue;
        std::vector<Component*>& list = hookLists_[h];
        // With the cursor at 2, an insertion at 1 or 2 pushes the current component to 3, so the
        // cursor follows to 3 and does not run it again; an insertion at 3 leaves the cursor alone
        // and is reached next.
        const auto at = std::upper_bound(list.begin(), list.end(), &component, before);
        // A pass that is past this place does not come back to it; one that has not reached it runs it.
        if (passing_[h] && static_cast<std::size_t>(at - list.begin()) <= cursor_[h]) ++cursor_[h];
        list.insert(at, &component);
        component.listed_ |= bit;
    }
}

void Scene::relistSubtree(SceneObject& object) {
    forSubtree(object, false, [&](SceneObject& o) {
        for (auto& c : o.components()) relist(*c);
    });
}

// Clearing the listed_ bit along with the entry is what lets relist put the component back later.
// Runs after a pass, never inside one, because erasing would shift the entries under the cursor.
void Scene::unlistStale(unsigned idleHook) {
    std::erase_if(hookLists_[hookIndex(idleHook)], [idleHook](Component* c) {
        const bool stale = (c->idleHooks_ & idleHook) != 0 || !c->isActiveAndEnabled();
        if (stale) c->listed_ &= ~idleHook;
        return stale;
    });
}

// On an inactive object the component is only tracked; its onCreated comes when the object is
// first activated.
void Scene::componentAdded(Component& component) {
    track(component);
    ++componentsVersion_;
    if (component.object().activeInHierarchy()) createComponent(component);
}

void Scene::createComponent(Component& c) {
    if (!c.created_) {
        // Set before the hook runs, so that an onCreated which leads back here does not run a
        // second time.
        c.created_ = true;
        if (building_) {
            deferredCreates_.push_back(&c);
            return;
        }
        c.onCreated();
    }
    enableComponent(c);
}

void Scene::enableComponent(Component& c) {
    // Set before the early return below, since a component may be due to start even when no
    // onEnable is sent.
    startsPending_ = true;
    relist(c);
    if (building_ && std::find(deferredCreates_.begin(), deferredCreates_.end(), &c) != deferredCreates_.end())
        return;
    // enableSent_ pairs the hooks: after one onEnable no other follows until onDisable has cleared
    // it.
    if (c.enabled_ && !c.enableSent_ && c.life_->alive && c.object().activeInHierarchy()) {
        c.enableSent_ = true;
        c.onEnable();
    }
}

void Scene::endBuild() {
    building_ = false;
    startsPending_ = true;
    // Every object of the scene exists and is wired before the first onCreated runs.
    std::vector<Component*> pending;
    // The queue is emptied before the loop because enableComponent and runPendingStarts pass over
    // components still in it.
    pending.swap(deferredCreates_);
    for (Component* c : pending) {
        // An onCreated earlier in this loop may have destroyed this component.
        if (!c->life_->alive) continue;
        c->onCreated();
        enableComponent(*c);
    }
}

void Scene::activate(SceneObject& object) {
    forSubtree(object, true, [&](SceneObject& o) {
        // Walked by index because a hook may add a component to this same object and so reallocate
        // the vector. The loop then meets the new one again, but created_ and enableSent_ keep its
        // hooks from repeating.
        for (std::size_t i = 0; i < o.components().size(); ++i) createComponent(*o.components()[i]);
    });
}

void Scene::deactivate(SceneObject& object) {
    forSubtree(object, true, [&](SceneObject& o) {
        for (auto& c : o.components()) {
            engine().routines().stopAll(c.get());
            if (c->enableSent_) {
                // created_ stays set, so showing the object again brings onEnable but no second
                // onCreated.
                c->enableSent_ = false;
                c->onDisable();
            }
        }
    });
}

void Scene::activeChanged(SceneObject& object, bool nowActive) {
    if (nowActive) activate(object);
    else {
        // The object itself is already inactive; walk it as if it were not.
        bool active = object.active_;
        object.active_ = true;
        deactivate(object);
        object.active_ = active;
    }
}

// Only the top object is queued, though its whole subtree is marked. A second call in the same
// frame finds it destroyed and does nothing.
void Scene::destroy(SceneObject& object) {
    if (object.destroyed() || object.scene_ != this) return;
    markDestroyed(object);
    pendingDestroy_.push_back(&object);
}

void Scene::markDestroyed(SceneObject& object) {
    forSubtree(object, false, [&](SceneObject& o) {
        for (auto& c : o.components()) {
            engine().routines().stopAll(c.get());
            engine().cancelSchedules(c.get());
            if (c->enableSent_) {
                c->enableSent_ = false;
                c->onDisable();
            }
            // Cleared after onDisable, so the component still counts as alive during its own hook.
            c->life_->alive = false;
        }
        o.life_->alive = false;
    });
}

void Scene::removeDestroyed() {
    // An onDestroy may destroy further objects; they land in the emptied queue and are handled in
    // the next round.
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        for (SceneObject* object : batch)
            forSubtree(*object, false, [&](SceneObject& o) {
                for (auto& c : o.components())
                    if (c->created_) c->onDestroy();
            });
        // The raw pointers leave components_ and the hook lists before the objects are freed, and
        // the new version makes each type list be rebuilt before its next use.
        const auto gone = [](const Component* c) { return !c->life_->alive; };
        std::erase_if(components_, gone);
        for (auto& list : hookLists_) std::erase_if(list, gone);
        ++componentsVersion_;
        for (SceneObject* object : batch) {
            // A descendant of an object in the same batch goes with its ancestor.
            bool ancestorGone = false;
            for (SceneObject* p = object->parent_; p; p = p->parent_)
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) ancestorGone = true;
            if (ancestorGone) continue;
            if (object->parent_) object->parent_->detach(*object);
            else detachRoot(*object);
        }
    }
}

void Scene::destroyAll() {
    for (auto& root : roots_)
        if (!root->destroyed()) destroy(*root);
    removeDestroyed();
    // Systems go last, so that onDisable and onDestroy can still use them.
    systems_.clear();
}

SceneObject* Scene::find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        // "Canvas/Panel/Button" splits into the root name "Canvas" and the rest "Panel/Button",
        // which is searched below each active root of that name.
        std::size_t slash = nameOrPath.find('/');
        std::string head = nameOrPath.substr(0, slash);
        for (auto& root : roots_) {
            if (root->name != head || !root->activeInHierarchy()) continue;
            SceneObject* found = root->find(nameOrPath.substr(slash + 1));
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.name == nameOrPath && o.activeInHierarchy()) found = &o;
    });
    return found;
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.tag == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

// Destroyed objects stay in the tree until removeDestroyed, so they are filtered out here.
void Scene::forEachObject(const std::function<void(SceneObject&)>& visit) const {
    for (auto& root : roots_)
        forSubtree(*root, false, [&](SceneObject& o) {
            if (!o.destroyed()) visit(o);
        });
}

void Scene::runPendingStarts() {
    // Only a component that was created or enabled since the last pass can be due to start.
    if (!startsPending_) return;
    // Cleared before the loop, so that an onStart which creates or enables something asks for
    // another pass.
    startsPending_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
        // Still waiting for its onCreated, which has to come before onStart; endBuild sets
        // startsPending_ again.
        if (std::find(deferredCreates_.begin(), deferredCreates_.end(), c) != deferredCreates_.end()) continue;
        c->started_ = true;
        relist(*c);
        c->onStart();
    }
}

void Scene::forEachRunning(const std::function<void(Component&)>& hook) {
    // Components added during the pass wait for their start in the next pass.
    std::size_t count = components_.size();
    // The second bound keeps the index valid should a hook make the list shorter.
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) hook(*c);
    }
}

// The map has no fixed order, so no system can count on being stepped before another.
void Scene::fixedStepSystems(double dt) {
    for (auto& [type, system] : systems_) system->fixedStep(dt);
}

}  // namespace korvalo
