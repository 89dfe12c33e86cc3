/*
 * Computes where a UI rectangle is laid out and where it shows once turns and scales are applied.
 * Both go through the nearest ancestor that has a UiRect, recursively, and nothing is cached, so a
 * change to a parent takes effect on the next call. Layout ignores turning; seenTurn() builds the
 * map from layout to screen, and hit tests run it backwards through unmap().
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace korvalo {

// With both anchors at 0.5 on the bare canvas, a centred 100 x 100 rectangle gets its pivot at
// (540, 960) and its corner at (490, 910). With anchors 0 and 1 across and size.x = -40, the width
// is 1040 and x is 20. The parent's childUnit scales size and position, not the anchor fractions,
// and units of farther ancestors are not multiplied in.
CanvasRect UiRect::canvasRect() const {
    CanvasRect parent{0, 0, kCanvasWidth, kCanvasHeight};
    float unit = 1;
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) {
            parent = r->canvasRect();
            unit = r->childUnit;
            break;
        }
    float left = parent.x + parent.width * anchorMin.x;
    float right = parent.x + parent.width * anchorMax.x;
    float top = parent.y + parent.height * anchorMin.y;
    float bottom = parent.y + parent.height * anchorMax.y;
    float w = (right - left) + size.x * unit;
    float h = (bottom - top) + size.y * unit;
    float px = left + (right - left) * pivot.x + anchoredPosition.x * unit;
    float py = top + (bottom - top) * pivot.y + anchoredPosition.y * unit;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

// Must pick the same ancestor as canvasRect(), or converted sizes would not match the layout.
float UiRect::frameUnit() const {
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) return r->childUnit;
    return 1;
}

UiTurn UiTurn::about(Vec2 pivot, float degrees, Vec2 scaled) const {
    if (degrees == 0 && scaled == Vec2{1, 1}) return *this;
    // Counter-clockwise on a canvas whose y runs down. Quarter turns are exact, so a turned rectangle's edges
    // stay on whole pixels.
    float cs = 0, sn = 0;
    const float quarters = degrees / 90;
    if (quarters == std::round(quarters)) {
        // The second modulo brings negative turns into 0..3: -90 degrees gives -1, then 3, the
        // same as 270.
        const int q = ((static_cast<int>(quarters) % 4) + 4) % 4;
        cs = q == 0 ? 1.0f : q == 2 ? -1.0f : 0.0f;
        sn = q == 1 ? 1.0f : q == 3 ? -1.0f : 0.0f;
    } else {
        cs = std::cos(degrees * kDegToRad);
        sn = std::sin(degrees * kDegToRad);
    }
    // Scaled first, then turned, about the pivot.
    const float a = cs * scaled.x, b = -sn * scaled.x, c = sn * scaled.y, d = cs * scaled.y;
    // The translation keeps the pivot in place. For 90 degrees about (100, 50) it is (50, 150):
    // the pivot maps to itself and (110, 50) goes to (100, 40), above it.
    const Affine2 turn{a, b, c, d, pivot.x - (a * pivot.x + c * pivot.y), pivot.y - (b * pivot.x + d * pivot.y)};
    return {map * turn, angle + degrees, {scale.x * scaled.x, scale.y * scaled.y}};
}

// The pivot is taken from the unturned layout, because this turn is applied before the outer map.
UiTurn UiTurn::withOwn(const UiRect& rect) const {
    const Transform& t = rect.transform();
    const float degrees = t.localEulerAngles().z;
    const Vec2 scaled = t.localScale().xy();
    if (degrees == 0 && scaled == Vec2{1, 1}) return *this;
    const CanvasRect r = rect.canvasRect();
    return about({r.x + r.width * rect.pivot.x, r.y + r.height * rect.pivot.y}, degrees, scaled);
}

// Undoes the translation, then applies the inverse matrix. A map with no inverse returns the point
// unchanged, so seenContains() tests for that case itself.
Vec2 UiTurn::unmap(Vec2 seen) const {
    const float det = map.a * map.d - map.b * map.c;
    if (det == 0) return seen;
    const float x = seen.x - map.tx, y = seen.y - map.ty;
    return {(map.d * x - map.c * y) / det, (-map.b * x + map.a * y) / det};
}

UiTurn UiRect::seenTurn() const {
    // Outermost first: each rectangle turns about its pivot in its parent's layout, inside its parent's turn.
    UiTurn outer;
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) {
            outer = r->seenTurn();
            break;
        }
    return outer.withOwn(*this);
}

Vec2 UiRect::seenCentre() const { return seenTurn().map.apply(canvasRect().centre()); }

bool UiRect::seenContains(Vec2 canvas) const {
    const UiTurn turn = seenTurn();
    // Scaled to nothing, it shows nowhere.
    if (turn.map.a * turn.map.d - turn.map.b * turn.map.c == 0) return false;
    return canvasRect().contains(turn.unmap(canvas));
}

// Size is added to the anchors' span, so zero matches the parent exactly, whatever the pivot.
void stretchToParent(UiRect& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.size = {0, 0};
    rect.anchoredPosition = {0, 0};
}

}  // namespace korvalo
