#pragma once
// A node of a scene: name, tag, layer, active flag, transform, ordered components, children.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace korvalo {

class Scene;

class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    // Layer 0-31; a body on this object changes its collisions from the next physics step.
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Destroyed objects count as empty in every handle at once and leave the scene at the end of the frame.
    bool destroyed() const { return !life_->alive; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under `parent` (nullptr: scene root), keeping its world position.
    void setParent(SceneObject* parent, bool keepWorldPosition = true);
    // Takes ownership of a detached object as the last child (local transform kept).
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    // A descendant by path "child/grandchild".
    SceneObject* find(const std::string& path) const;
    // The path from the scene root, "Root/child/grandchild".
    std::string path() const;

    Scene* scene() const { return scene_; }
    const std::shared_ptr<Life>& life() const { return life_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponentCopy(const Component& prototype);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->life()->alive) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->life()->alive) out.push_back(t);
        return out;
    }
    // This object's first, then its children's, depth first; inactive children only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }

private:
    friend class Scene;
    friend class Template;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    std::unique_ptr<SceneObject> detach(SceneObject& child);
    void setSceneRecursive(Scene* scene);

    int layer_ = 0;
    bool active_ = true;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

}  // namespace korvalo
