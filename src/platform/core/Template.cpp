/*
 * Builds prototype trees and deep-copies them. The copy is made in two steps: copyObject clones
 * the nodes and notes which copy stands for which source, then copyTree redirects the copied
 * handles by that table.
 */
#include "platform/core/Template.h"

#include <unordered_map>

namespace korvalo {
namespace {

// Maps the address of each source object or component to its copy and the copy's life flag.
struct Remap {
    std::unordered_map<const void*, std::pair<void*, std::shared_ptr<Life>>> targets;
};

// The copy belongs to no scene, so setting its active flag and adding components run no hooks.
std::unique_ptr<SceneObject> copyObject(const SceneObject& source, Remap& remap) {
    auto copy = std::make_unique<SceneObject>(source.name);
    copy->tag = source.tag;
    copy->setLayer(source.layer());
    copy->setActive(source.activeSelf());
    Transform& t = copy->transform();
    t.setLocalPosition(source.transform().localPosition());
    t.setLocalEulerAngles(source.transform().localEulerAngles());
    t.setLocalScale(source.transform().localScale());
    remap.targets[&source] = {copy.get(), copy->life()};
    for (auto& component : source.components()) {
        Component& c = copy->addComponentCopy(*component);
        remap.targets[component.get()] = {&c, c.life()};
    }
    for (auto& child : source.children()) {
        copy->addChild(copyObject(*child, remap));
    }
    return copy;
}

}  // namespace

CloneContext*& CloneContext::current() {
    thread_local CloneContext* context = nullptr;
    return context;
}

Template::Template(std::string name) : root_(std::make_unique<SceneObject>(std::move(name))) {}

SceneObject& Template::create(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    (parent ? parent : root_.get())->addChild(std::move(object));
    return ref;
}

std::unique_ptr<SceneObject> Template::copyTree() const {
    CloneContext context;
    // Put back afterwards, so that a copy made in the middle of another does not lose the outer
    // context.
    CloneContext* previous = CloneContext::current();
    CloneContext::current() = &context;
    Remap remap;
    std::unique_ptr<SceneObject> copy = copyObject(*root_, remap);
    CloneContext::current() = previous;
    // Done once the tree is complete, since a handle may point to an object copied later. Targets
    // outside the prototype are not in the table, and those handles stay as they are.
    for (RefBase* ref : context.copiedRefs) {
        auto it = remap.targets.find(ref->storedTarget());
        if (it != remap.targets.end()) ref->retarget(it->second.first, it->second.second);
    }
    return copy;
}

}  // namespace korvalo
