#pragma once
// Where the portrait view sits in the window and how world and canvas points map to window pixels.
//
// Three coordinate systems meet here:
// - pixels: the window's drawable area in real pixels (high-DPI aware), origin top-left, y down;
// - canvas: the UI's reference resolution of 1080 x 1920, origin top-left, y down, stretched over the view;
// - world: the pitch in world units, y up, seen by a camera that shows a fixed height of the world.
// The view is the largest 9:16 rectangle that fits in the window, centred; the rest are black bars.

#include "platform/core/Canvas.h"
#include "platform/core/Types.h"

namespace korvalo {

// An orthographic camera looking at the world. The default shows the whole pitch: centre (0, 0), 20 units
// high, 11.25 units wide.
struct Camera {
    Vec2 centre{0, 0};  // world units
    float height = 20;  // world units visible from the bottom to the top of the view
    constexpr float width() const { return height * kViewAspect; }
};

// The view inside a drawable area of width x height pixels: whole pixels, centred, black bars left and right
// (wide windows) or above and below (tall windows). Empty for an empty area.
PixelRect letterboxViewport(int width, int height);

// Pixels per world unit, the same on both axes; 96 for the default camera in a 1080 x 1920 view.
float pixelsPerWorldUnit(const Camera& camera, const PixelRect& view);
// Pixels per canvas unit across the view; 1 for a 1080 x 1920 view.
float pixelsPerCanvasUnit(const PixelRect& view);

Vec2 worldToPixel(const Camera& camera, const PixelRect& view, Vec2 world);
Vec2 pixelToWorld(const Camera& camera, const PixelRect& view, Vec2 pixel);
Vec2 canvasToPixel(const PixelRect& view, Vec2 canvas);
// Canvas point under a window pixel (mouse and touch input); points in the bars fall outside 0..1080 x
// 0..1920.
Vec2 pixelToCanvas(const PixelRect& view, Vec2 pixel);

}  // namespace korvalo
