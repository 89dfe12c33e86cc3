#include "menus/DEBUG_TOOLS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/draw/Camera.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {
namespace {

// Where the readout goes on the canvas: the pitch's bottom-left corner outside the walls, under the match
// clock and left of the LED board, where nothing in play passes. Narrow enough that the rate and the time
// stand on a line each.
constexpr CanvasRect kReadoutPlace{14, 1806, 200, 110};

}  // namespace

void DEBUG_TOOLS::onStart() { place(); }

void DEBUG_TOOLS::place() {
    // The canvas fills the letterboxed view, so the place is found the same on any screen shape.
    const PixelRect view = letterboxViewport(app().screenWidth(), app().screenHeight());
    const float scale = pixelsPerCanvasUnit(view);
    const Vec2 corner = canvasToPixel(view, {kReadoutPlace.x, kReadoutPlace.y});
    rect = {static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)),
            static_cast<int>(std::lround(kReadoutPlace.width * scale)),
            static_cast<int>(std::lround(kReadoutPlace.height * scale))};
    style = {static_cast<int>(view.h * 2 / 100), TextAlign::UpperLeft, FPS_textColor};
}

void DEBUG_TOOLS::onFrame() {
    if (!fpsBool) return;
    const float u = static_cast<float>(engine().time().realDeltaTime);
    deltaTime += (u - deltaTime) * 0.1f;
}

void DEBUG_TOOLS::onOverlay() {
    if (!fpsBool) return;
    msec = deltaTime * 1000;
    // No frame measured yet reads as no rate rather than an infinite one.
    fps = deltaTime > 0 ? 1 / deltaTime : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%ld fps (%.1f ms)", std::lround(fps), static_cast<double>(msec));
    fpsText = text;
    SceneDrawer* drawer = overlayDrawer();
    if (!drawer) return;
    place();  // the window may have changed size (F11) since the last frame
    // Screen pixels to canvas units of the letterboxed view.
    const PixelRect view = letterboxViewport(app().screenWidth(), app().screenHeight());
    const float scale = pixelsPerCanvasUnit(view);
    if (scale <= 0) return;
    const Vec2 corner =
        pixelToCanvas(view, {static_cast<float>(rect.x), static_cast<float>(rect.y)});
    const CanvasRect canvas{corner.x, corner.y, static_cast<float>(rect.width) / scale,
                            static_cast<float>(rect.height) / scale};
    drawer->drawOverlayLabel(canvas, fpsText, static_cast<float>(style.fontSize) / scale, style.alignment,
                             style.color);
}

}  // namespace korvalo
