#include "platform/ui/Widgets.h"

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

float TextLabel::preferredWidth() const { return korvalo::preferredWidth(text, style()); }

float TextLabel::preferredHeight() const { return korvalo::preferredHeight(text, style()); }

}  // namespace korvalo
