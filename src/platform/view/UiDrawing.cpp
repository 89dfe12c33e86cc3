// UI images, labels and the widgets that have no picture of their own, on the canvas.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "platform/view/BuiltInDrawKinds.h"
#include "platform/view/DrawKinds.h"

namespace korvalo {
namespace {

constexpr Color kTrackColor{0.16f, 0.17f, 0.2f, 0.9f};
constexpr Color kFillColor{1.0f, 0.62f, 0.12f, 1};
constexpr Color kKnobColor{0.96f, 0.96f, 0.96f, 1};
constexpr Color kBoxEdgeColor{0.96f, 0.96f, 0.96f, 1};
constexpr Color kBoxColor{0.16f, 0.17f, 0.2f, 1};
constexpr Color kFieldTextColor{1, 1, 1, 1};
constexpr Color kPlaceholderColor{0.6f, 0.6f, 0.62f, 1};
// A button that cannot be pressed shows its picture greyed and half transparent.
constexpr Color kDimmed{0.6f, 0.6f, 0.6f, 0.5f};

// Alpha is multiplied along with the colour, so an image already at alpha 0.8 ends at 0.4 once
// kDimmed is applied.
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Takes `by` off each side, so the width and height each shrink by twice that amount.
PixelRect inset(const PixelRect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// The tint is settled first, as all three ways of drawing share it: a fade in bands, a flat fill,
// or a picture fetched through the context and placed in the box.
void drawImage(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& image = static_cast<const UiImage&>(component);
    Renderer& renderer = dc.renderer();
    const PixelRect& px = box.pixels;
    Color tint = image.color;
    if (const Button* button = image.object().getComponent<Button>(); button && !button->interactable)
        tint = multiply(tint, kDimmed);
    // Written as a negation so that a NaN alpha also draws nothing.
    if (!(tint.a > 0)) return;
    if (image.picture.empty() && image.fadeDown) {
        // Flat bands of falling alpha: filling is several times cheaper than blending a picture in software,
        // and steps of a few alpha levels do not show.
        constexpr int kBands = 24;
        const float band = px.h / kBands;
        for (int i = 0; i < kBands; ++i) {
            Color c = tint;
            // Each band takes the alpha at its middle: the first about 0.98 of the tint's, the
            // last about 0.02.
            c.a *= 1.0f - (static_cast<float>(i) + 0.5f) / kBands;
            // The extra half pixel overlaps the next band, so fractional band edges leave no gap
            // between them.
            fillInBox(dc, box, {px.x, px.y + band * static_cast<float>(i), px.w, band + 0.5f}, c);
        }
    } else if (image.picture.empty()) {
        fillInBox(dc, box, px, tint);
    } else {
        // The top player's pictures are rasterised upside down and drawn upright, as cheaply as the others.
        const bool upsideDown = halfTurn(box);
        TextureDraw draw;
        // The image's address is the cache key, and the same upsideDown value goes to the
        // rasteriser and to drawInBox; the two must agree or the picture shows the wrong way up.
        draw.texture = dc.picture(&image, image.picture, rasterSide(px.w), rasterSide(px.h), upsideDown);
        draw.centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
        draw.size = {px.w, px.h};
        draw.tint = tint;
        drawInBox(renderer, box, draw, upsideDown);
    }
}

void drawSlider(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& s = static_cast<const Slider&>(component);
    const PixelRect& px = box.pixels;
    const float range = s.maxValue - s.minValue;
    // Dividing by the signed range lets a reversed slider work: from 10 to 0, a value of 4 gives
    // -6 / -10 = 0.6. An empty range counts as 0 instead of dividing by zero.
    const float f = range != 0 ? std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float trackHeight = px.h * 0.3f;
    const PixelRect track{px.x, px.y + (px.h - trackHeight) * 0.5f, px.w, trackHeight};
    fillInBox(dc, box, track, kTrackColor);
    fillInBox(dc, box, {track.x, track.y, track.w * f, track.h}, kFillColor);
    const float knob = std::min(px.h * 0.8f, px.w);
    // The knob is centred on the end of the fill, so at either extreme half of it reaches past the
    // track.
    fillInBox(dc, box, {px.x + px.w * f - knob * 0.5f, px.y + (px.h - knob) * 0.5f, knob, knob}, kKnobColor);
}

void drawToggle(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& toggle = static_cast<const Toggle&>(component);
    const PixelRect& px = box.pixels;
    const float side = std::min(px.w, px.h);
    const PixelRect square{px.x, px.y + (px.h - side) * 0.5f, side, side};
    fillInBox(dc, box, square, kBoxEdgeColor);
    // The later squares cover the middle of the earlier ones: with a side of 40, a 4 pixel edge
    // stays visible and the mark is 20 wide.
    fillInBox(dc, box, inset(square, side * 0.1f), kBoxColor);
    if (toggle.isOn()) fillInBox(dc, box, inset(square, side * 0.25f), kFillColor);
}

void drawTextInput(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& field = static_cast<const TextInput&>(component);
    const PixelRect& px = box.pixels;
    const float k = dc.renderer().pixelsPerCanvasUnit();
    // Typed text is shown as typed: no mark-up.
    TextStyle style;
    // Font size is in canvas units, hence the canvas height here; the caret below is laid out in
    // pixels and multiplies by k.
    style.fontSize = box.canvas.height * 0.5f;
    style.alignment = TextAlign::MiddleLeft;
    style.richText = false;
    const bool empty = field.text.empty();
    style.color = empty ? kPlaceholderColor : kFieldTextColor;
    const float padding = px.h * 0.25f;
    // A field narrower than half its height would get a negative text width, so it stops at zero.
    const PixelRect inner{px.x + padding, px.y, std::max(px.w - 2 * padding, 0.0f), px.h};
    const PixelRect block = dc.drawText(&field, inner, empty ? field.placeholder : field.text, style, &box);
    if (field.focused) {
        const float caretHeight = style.fontSize * k * 1.2f;
        // In an empty field the returned block measures the placeholder, so the caret stands at
        // the left edge instead of after it.
        const float caretX = empty ? inner.x : block.x + block.w;
        fillInBox(dc, box, {std::round(caretX + 1), std::round(px.y + (px.h - caretHeight) * 0.5f),
                                std::max(2.0f, std::round(style.fontSize * k * 0.06f)), caretHeight},
                               kFieldTextColor);
    }
}

void drawLabel(DrawContext& dc, const Component& component, const UiBox& box) {
    const auto& label = static_cast<const TextLabel&>(component);
    dc.drawText(&label, box.pixels, label.text, label.style(box.canvas.width), &box);
}

}  // namespace

void registerUiDrawKinds(DrawKinds& kinds) {
    // The layers 0, 1 and 2 put an object's image beneath its slider, toggle or field, and its
    // label on top.
    kinds.addUi<UiImage>({[](const Component& c) { return static_cast<const UiImage&>(c).visible; }, 0, drawImage});
    kinds.addUi<Slider>({nullptr, 1, drawSlider});
    kinds.addUi<Toggle>({nullptr, 1, drawToggle});
    kinds.addUi<TextInput>({nullptr, 1, drawTextInput});
    kinds.addUi<TextLabel>({nullptr, 2, drawLabel});
    registerDotMatrixDrawKind(kinds);
}

}  // namespace korvalo
