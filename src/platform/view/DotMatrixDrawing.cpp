// Labels lettered in dots: each lit LED drawn on the label's grid, inside the window that clips it.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/DotMatrixLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/view/BuiltInDrawKinds.h"
#include "platform/view/DrawKinds.h"

namespace korvalo {
namespace {

// The lit LED with its glow, two dot spacings across.
constexpr const char* kLitDot = "led_dot.svg";
constexpr float kLitDotSpan = 2;

// The canvas rectangle the label's dots must stay in: the nearest window that clips its children, or the
// whole canvas.
CanvasRect clipWindow(const Component& label) {
    for (SceneObject* p = label.object().parent(); p; p = p->parent())
        if (const UiRect* r = p->getComponent<UiRect>(); r && r->clipsChildren) return r->canvasRect();
    return {0, 0, kCanvasWidth, kCanvasHeight};
}

void drawDotMatrix(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& label = static_cast<const DotMatrixLabel&>(component);
    const float pitch = label.dotPitch;
    if (!(label.color.a > 0) || !(pitch > 0)) return;
    const DotText& text = label.dots();
    if (text.dots.empty()) return;

    // The text's ink (without the blank column after its last character) is aligned in the rectangle, then
    // snapped onto the LED grid, so that it steps from one LED to the next as it moves.
    const CanvasRect& r = box.canvas;
    const int column = static_cast<int>(label.alignment) % 3;
    const int row = static_cast<int>(label.alignment) / 3;
    const float inkWidth = static_cast<float>(text.columns - 1) * pitch;
    const float left = std::round((r.x + (r.width - inkWidth) * 0.5f * column) / pitch) * pitch;
    // Rounded down: a half row to spare goes below the capitals, where the descenders hang.
    const float capTop = std::floor((r.y + (r.height - kDotCapRows * pitch) * 0.5f * row) / pitch) * pitch;

    const CanvasRect window = clipWindow(label);
    Renderer& renderer = dc.renderer();
    const float k = renderer.pixelsPerCanvasUnit();
    const float side = kLitDotSpan * pitch * k;
    TextureDraw draw;
    draw.texture = dc.picture(&label, kLitDot, rasterSide(side), rasterSide(side));
    draw.size = {side, side};
    draw.tint = label.color;
    for (const LitDot& dot : text.dots) {
        const Vec2 centre{left + (static_cast<float>(dot.column) + 0.5f) * pitch,
                          capTop + (static_cast<float>(dot.row) + 0.5f) * pitch};
        if (!window.contains(centre)) continue;
        draw.centre = renderer.canvasToPixel(centre);
        drawInBox(renderer, box, draw);
    }
}

}  // namespace

void registerDotMatrixDrawKind(DrawKinds& kinds) { kinds.addUi<DotMatrixLabel>({nullptr, 2, drawDotMatrix}); }

}  // namespace korvalo
