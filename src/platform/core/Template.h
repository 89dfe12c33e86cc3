#pragma once
// A prototype object tree kept outside every running scene (its components never run). Instantiating it
// deep-copies the tree; handles that point inside the prototype point inside the copy. Changing the prototype
// changes every later copy, never the earlier ones.

#include <memory>
#include <string>

#include "platform/core/SceneObject.h"

namespace korvalo {

class Template {
public:
    explicit Template(std::string name = "Template");
    SceneObject& root() { return *root_; }
    const SceneObject& root() const { return *root_; }
    // Adds a child to the prototype (or to `parent` inside it).
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // A detached deep copy of the prototype with its internal handles remapped.
    std::unique_ptr<SceneObject> copyTree() const;

private:
    std::unique_ptr<SceneObject> root_;
};

using TemplateRef = std::shared_ptr<Template>;

inline TemplateRef makeTemplate(std::string name) { return std::make_shared<Template>(std::move(name)); }

}  // namespace korvalo
