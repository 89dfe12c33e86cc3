#pragma once
// The rectangle of a UI object on the 1080 x 1920 canvas (origin top-left, y down). Anchors are fractions of the
// parent's rectangle (0,0 its top-left, 1,1 its bottom-right); the anchored position moves the pivot away from the
// anchor point in canvas units; `size` is the width and height when both anchors are the same point, or what is
// added to the stretched anchors' span otherwise.

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/core/Canvas.h"

namespace korvalo {

class UiRect : public Component {
    K_COMPONENT(UiRect)
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;  // canvas units, y down
    Vec2 size{100, 100};
    int sortingOrder = 0;   // among siblings' subtrees: higher draws later (on top)
    bool clipsChildren = false;  // children draw only inside this rectangle (a scrolling text's window)
    // Canvas units per unit of the children's anchored positions and sizes: 1 keeps them in canvas units; the
    // LED board's window measures its text in dots (6).
    float childUnit = 1;

    // The rectangle on the canvas, through the parents' rectangles (the whole canvas at the top).
    CanvasRect canvasRect() const;
    // Canvas units per unit of this rectangle's anchored position and size: its parent's childUnit.
    float frameUnit() const;
};

// Fills the whole parent rectangle.
void stretchToParent(UiRect& rect);

}  // namespace korvalo
