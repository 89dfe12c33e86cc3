#pragma once
// The rectangle of a UI object on the 1080 x 1920 canvas (origin top-left, y down). Anchors are fractions of the
// parent's rectangle (0,0 its top-left, 1,1 its bottom-right); the anchored position moves the pivot away from the
// anchor point in canvas units; `size` is the width and height when both anchors are the same point, or what is
// added to the stretched anchors' span otherwise.
//
// A UI object turns about its pivot by its transform's z angle (degrees, counter-clockwise on screen) and is
// scaled about it by its transform's x and y scale, and its children turn and scale with it: the top player's
// texts at 180 degrees read the right way up from the top edge, a life icon swells as it goes. The rectangle
// itself stays laid out as it is (`canvasRect`); `seenTurn` maps it to where it shows, and presses are tested
// against what shows.

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/core/Canvas.h"
#include "platform/core/Transform.h"

namespace korvalo {

class UiRect;

// How a laid-out UI rectangle is turned and scaled on the canvas: `map` takes a canvas point of the layout to
// where it shows; `angle` is the total turn, counter-clockwise on screen, in degrees, and `scale` the product
// of the scales.
struct UiTurn {
    Affine2 map;
    float angle = 0;
    Vec2 scale{1, 1};
    bool turned() const { return angle != 0 || scale != Vec2{1, 1}; }
    // The turn by `degrees` and the scale about `pivot` (a canvas point of the layout), inside this one.
    UiTurn about(Vec2 pivot, float degrees, Vec2 scaled = {1, 1}) const;
    // This turn with the rectangle's own inside it (its transform's z angle and scale about its pivot).
    UiTurn withOwn(const UiRect& rect) const;
    // Where a shown canvas point lies in the layout.
    Vec2 unmap(Vec2 seen) const;
};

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

    // Its own turn and its parents', as it shows.
    UiTurn seenTurn() const;
    // Where its centre shows on the canvas.
    Vec2 seenCentre() const;
    // Whether a canvas point lies inside the rectangle as it shows.
    bool seenContains(Vec2 canvas) const;
    // The canvas point of the layout under a point as it shows (a slider's knob follows the finger).
    Vec2 toLayout(Vec2 canvas) const { return seenTurn().unmap(canvas); }
};

// Fills the whole parent rectangle.
void stretchToParent(UiRect& rect);

}  // namespace korvalo
