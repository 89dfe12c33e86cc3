/*
 * Fits a 9:16 view into the window and maps points between window pixels, world units and canvas
 * units. The mappings all take the rectangle that letterboxViewport returns, so drawing and input
 * agree only when they use the same one. World mappings use one scale for both axes, taken from
 * the view's height, while canvas mappings scale each axis on its own.
 */
#include "platform/draw/Camera.h"

#include <algorithm>
#include <cmath>

namespace korvalo {

PixelRect letterboxViewport(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    long viewW = width;
    long viewH = height;
    // Compare 9 * height with 16 * width in integers so that an exact 9:16 window gets no bar at all.
    if (static_cast<long>(width) * 16 >= static_cast<long>(height) * 9) {
        // A 1920 x 1080 window gives 607.5, rounded to 608, which leaves bars of 656 pixels on
        // each side.
        viewW = std::lround(height * 9.0 / 16.0);
    } else {
        viewH = std::lround(width * 16.0 / 9.0);
    }
    viewW = std::clamp(viewW, 1L, static_cast<long>(width));
    viewH = std::clamp(viewH, 1L, static_cast<long>(height));
    // Integer division keeps the origin on a whole pixel; an odd spare pixel goes to the right or
    // bottom bar.
    return {static_cast<float>((width - viewW) / 2), static_cast<float>((height - viewH) / 2),
            static_cast<float>(viewW), static_cast<float>(viewH)};
}

float pixelsPerWorldUnit(const Camera& camera, const PixelRect& view) {
    return camera.height > 0 ? view.h / camera.height : 0;
}

float pixelsPerCanvasUnit(const PixelRect& view) { return view.w / kCanvasWidth; }

Vec2 worldToPixel(const Camera& camera, const PixelRect& view, Vec2 world) {
    const float scale = pixelsPerWorldUnit(camera, view);
    // World y points up and pixel y down, hence the minus on the second line; pixelToWorld mirrors
    // it.
    return {view.x + view.w * 0.5f + (world.x - camera.centre.x) * scale,
            view.y + view.h * 0.5f - (world.y - camera.centre.y) * scale};
}

Vec2 pixelToWorld(const Camera& camera, const PixelRect& view, Vec2 pixel) {
    const float scale = pixelsPerWorldUnit(camera, view);
    // An empty view or a camera without height gives scale 0, which must not reach the divisions
    // below.
    if (scale <= 0) return camera.centre;
    return {camera.centre.x + (pixel.x - view.x - view.w * 0.5f) / scale,
            camera.centre.y - (pixel.y - view.y - view.h * 0.5f) / scale};
}

Vec2 canvasToPixel(const PixelRect& view, Vec2 canvas) {
    return {view.x + canvas.x * view.w / kCanvasWidth, view.y + canvas.y * view.h / kCanvasHeight};
}

Vec2 pixelToCanvas(const PixelRect& view, Vec2 pixel) {
    if (view.w <= 0 || view.h <= 0) return {};
    return {(pixel.x - view.x) * kCanvasWidth / view.w, (pixel.y - view.y) * kCanvasHeight / view.h};
}

}  // namespace korvalo
