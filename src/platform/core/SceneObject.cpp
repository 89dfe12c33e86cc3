/*
 * Keeps the tree links, active flags and component ownership of one node, and tells its scene when
 * any of these bring components in or change what runs. Without a scene, as inside a template, the
 * same calls only change the data and no hook runs. Moving a node detaches it from its owner and
 * attaches it elsewhere with scene_ still set, so the scene does not take it for a new one.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace korvalo {

SceneObject::SceneObject(std::string name_) : name(std::move(name_)) {}

// Handles share the life flags and may outlive the object, so the flags are cleared here, before
// the members are destroyed.
SceneObject::~SceneObject() {
    life_->alive = false;
    for (auto& c : components_) c->life_->alive = false;
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logError("layer " + std::to_string(layer) + " of \"" + name + "\" is outside 0-31; kept " +
                 std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

// One inactive ancestor is enough for false. The life flag is read on this object alone, which
// suffices because destroying an ancestor marks its whole subtree.
bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return life_->alive;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    // The scene hears only of a change in the effective state: under a hidden parent it is false
    // before and after, so just the flag changes.
    bool wasActive = activeInHierarchy();
    active_ = active;
    if (scene_ && wasActive != activeInHierarchy()) scene_->activeChanged(*this, !wasActive);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    // Told last, because hooks may run at once and need object_ set and the component in the list.
    if (scene_) scene_->componentAdded(c);
}

Component& SceneObject::addComponentCopy(const Component& prototype) {
    std::unique_ptr<Component> copy = prototype.clone();
    Component& c = *copy;
    attach(std::move(copy));
    return c;
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    child->parent_ = this;
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    ref.transform_.touch();
    // A child moved within the scene already has scene_ and is not added again.
    if (scene_ && !ref.scene_) scene_->objectAdded(ref);
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::detach(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object there would mean a loop cut off from the
    // root.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            logError("\"" + name + "\" cannot become a child of its own descendant \"" + parent->name + "\"");
            return;
        }
    // Read before detaching, while the old parent still counts towards the world values.
    Vec3 worldPos = transform_.position();
    Vec3 worldEuler = transform_.eulerAngles();
    std::unique_ptr<SceneObject> self;
    if (parent_) self = parent_->detach(*this);
    else if (scene_) self = scene_->detachRoot(*this);
    if (!self) {
        logError("\"" + name + "\" has no owner to move from");
        return;
    }
    if (parent) parent->addChild(std::move(self));
    else if (scene_) scene_->adoptRoot(std::move(self));
    if (keepWorldPosition) {
        transform_.setPosition(worldPos);
        transform_.setEulerAngles(worldEuler);
    }
    // Under a shown parent its components may run again, though nothing enabled them.
    if (scene_) scene_->relistSubtree(*this);
}

// Ignores whether objects are active. If two children are named "Panel" and the first has no
// "Button", "Panel/Button" goes on to the second.
SceneObject* SceneObject::find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& child : children_) {
        if (child->name != head || child->destroyed()) continue;
        if (slash == std::string::npos) return child.get();
        if (SceneObject* found = child->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->setSceneRecursive(scene);
}

}  // namespace korvalo
