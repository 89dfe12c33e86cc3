#pragma once
// A window at 1080 x 1920 for the drawing benchmarks, and the run loop's drawing step: the engine's scene drawn
// through the scene drawer and presented every frame, as in the game.

#include <cstdlib>
#include <memory>

#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/draw/Window.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {

// SDL's offscreen driver with the software renderer unless SDL_VIDEODRIVER says otherwise; `headless` draws
// into the headless renderer, which draws no pixels.
inline std::unique_ptr<Window> openBenchWindow(bool headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setLogToStderr(false);
    WindowSettings settings;
    settings.width = 1080;
    settings.height = 1920;
    settings.vsync = false;
    return headless ? openHeadlessWindow(settings) : openSdlWindow(settings);
}

// The drawer and the camera must outlive the hooks; clear them with engine().hooks() = {}.
inline void installDrawHooks(Renderer& renderer, SceneDrawer& drawer, const Camera& camera) {
    engine().hooks().draw = [&renderer, &drawer, &camera](float interpolation) {
        renderer.beginFrame(Color{0, 0, 0, 1});
        drawer.draw(*engine().scene(), camera, interpolation);
    };
    engine().hooks().present = [&renderer] { renderer.present(); };
}

}  // namespace korvalo
