#pragma once
// The small panel moves both menus make: show or hide a panel, ask whether it is shown, set a label's text.
// A panel or label that a scene left unset is skipped (hidden, for the question).

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace korvalo::panels {

inline void show(const Ref<SceneObject>& o, bool visible) {
    if (o) o->setActive(visible);
}

inline bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

inline void setText(const Ref<TextLabel>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace korvalo::panels
