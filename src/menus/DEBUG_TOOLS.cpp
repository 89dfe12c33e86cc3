#include "menus/DEBUG_TOOLS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {

void DEBUG_TOOLS::onStart() {
    const int w = app().screenWidth();
    const int h = app().screenHeight();
    rect = {0, 0, w, (h * 2) / 100};
    style = {(h * 4) / 100, TextAlign::UpperLeft, FPS_textColor};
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
    // Screen pixels to canvas units: the canvas fills the screen's height or width, whichever is tighter.
    const float scale = std::min(static_cast<float>(app().screenWidth()) / kCanvasWidth,
                                 static_cast<float>(app().screenHeight()) / kCanvasHeight);
    if (scale <= 0) return;
    const CanvasRect canvas{static_cast<float>(rect.x) / scale, static_cast<float>(rect.y) / scale,
                            static_cast<float>(rect.width) / scale, static_cast<float>(rect.height) / scale};
    drawer->drawOverlayLabel(canvas, fpsText, static_cast<float>(style.fontSize) / scale, style.alignment,
                             style.color);
}

}  // namespace korvalo
