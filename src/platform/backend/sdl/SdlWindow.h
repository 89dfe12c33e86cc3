#pragma once
// The SDL window back end.

#include <memory>

#include "platform/draw/Window.h"

namespace korvalo {

// Opens a real window with SDL (its video driver chosen by SDL_VIDEODRIVER as usual) and starts SDL's input
// (keys, mouse, touch, gamepads). Null, with one logged error, when there is no display or SDL cannot make a
// window or renderer.
std::unique_ptr<Window> openSdlWindow(const WindowSettings& settings);

}  // namespace korvalo
