#pragma once
// The UI canvas and the rectangles that the layers above share: the canvas is the 1080 x 1920 portrait
// reference resolution (origin top-left, y down) stretched over the letterboxed view; pixel rectangles are in
// the window's real pixels.

#include "platform/core/Types.h"

namespace korvalo {

constexpr float kCanvasWidth = 1080;                         // canvas units across the view
constexpr float kCanvasHeight = 1920;                        // canvas units down the view
constexpr float kViewAspect = kCanvasWidth / kCanvasHeight;  // width / height, 9:16

// A rectangle in window pixels, origin top-left.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

// A rectangle on the canvas.
struct CanvasRect {
    float x = 0, y = 0, width = 0, height = 0;  // canvas units, top-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 centre() const { return {x + width / 2, y + height / 2}; }
};

}  // namespace korvalo
