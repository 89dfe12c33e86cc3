/*
 * Holds the process's one table of draw functions and the geometry they share for drawing in a UI
 * box that may be scaled or turned. Callers lay out in unturned box pixels. drawInBox then moves
 * the quad to where the box shows, while fillInBox uses a flat fill of the seen bounds at quarter
 * turns and a white quad through drawInBox otherwise.
 */
#include "platform/view/DrawKinds.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Svg.h"
#include "platform/view/BuiltInDrawKinds.h"

namespace korvalo {

DrawKinds::DrawKinds() {
    // Passes *this because drawKinds() is still initialising its static here; calling it during
    // registration would re-enter that initialisation.
    registerWorldDrawKinds(*this);
    registerUiDrawKinds(*this);
}

DrawKinds& drawKinds() {
    static DrawKinds kinds;
    return kinds;
}

PixelRect UiBox::seenBounds(const PixelRect& r) const {
    if (!turned()) return r;
    const Vec2 corners[] = {seen({r.x, r.y}), seen({r.x + r.w, r.y}), seen({r.x, r.y + r.h}),
                            seen({r.x + r.w, r.y + r.h})};
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Vec2& c : corners) {
        left = std::min(left, c.x), right = std::max(right, c.x);
        top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    }
    return {left, top, right - left, bottom - top};
}

void drawInBox(Renderer& renderer, const UiBox& box, TextureDraw draw, bool upsideDownTexture) {
    if (box.turned()) {
        draw.centre = box.seen(draw.centre);
        draw.size = {draw.size.x * std::fabs(box.scale.x), draw.size.y * std::fabs(box.scale.y)};
        // An upside-down texture in a box turned half round shows the right way up drawn upright.
        if (!upsideDownTexture) draw.angle += box.angle;
        // A negative scale mirrors: across x a flip, across y a flip and half a turn.
        if ((box.scale.x < 0) != (box.scale.y < 0)) draw.flipX = !draw.flipX;
        if (box.scale.y < 0) draw.angle += 180;
    }
    renderer.drawTexture(draw);
}

bool halfTurn(const UiBox& box) {
    // remainder folds the difference into -180 to 180, so 180, -180 and 540 degrees all give 0.
    return box.turned() && std::fabs(std::remainder(box.angle - 180.0f, 360.0f)) < 1e-3f;
}

void fillInBox(DrawContext& context, const UiBox& box, const PixelRect& rect, Color color) {
    const float quarters = box.angle / 90;
    // 270 degrees gives 3 and passes, 45 gives 0.5 and does not.
    if (quarters == std::round(quarters)) {
        context.renderer().fillRect(box.seenBounds(rect), color);
        return;
    }
    TextureDraw draw;
    draw.texture = context.whiteTexture();
    draw.centre = {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    draw.size = {rect.w, rect.h};
    draw.tint = color;
    drawInBox(context.renderer(), box, draw);
}

bool outsideView(const PixelRect& view, Vec2 centre, float reach) {
    return centre.x + reach < view.x || centre.x - reach > view.x + view.w || centre.y + reach < view.y ||
           centre.y - reach > view.y + view.h;
}

// 0.4 rounds to 0 and is raised to 1.
int rasterSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPictureSide); }

}  // namespace korvalo
