#include "platform/ui/Widgets.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace korvalo {

TextStyle TextLabel::style(float wrapWidth) const {
    TextStyle s;
    s.fontSize = fontSize;
    s.color = color;
    s.alignment = alignment;
    s.wrapWidth = wrap ? wrapWidth : 0;
    s.lineSpacing = lineSpacing;
    s.bold = bold;
    return s;
}

float TextLabel::preferredWidth() const {
    const UiRect* rect = object().getComponent<UiRect>();
    return korvalo::preferredWidth(text, style()) / (rect ? rect->frameUnit() : 1.0f);
}

// A wrapping label is as tall as its text wrapped at its rectangle's width.
float TextLabel::preferredHeight() const {
    const UiRect* rect = object().getComponent<UiRect>();
    return korvalo::preferredHeight(text, style(rect ? rect->canvasRect().width : 0));
}

}  // namespace korvalo
