#pragma once
// The headless window back end: no display and no events. Frames are drawn into memory by SDL's software
// renderer, but only while the renderer keeps them for capture (screenshots), so a headless run that takes
// none draws nothing and runs as fast as its logic.

#include <memory>

#include "platform/draw/Window.h"

namespace korvalo {

// Pixel size width x height (1080 x 1920 when not given). Null, with one logged error, if SDL's software
// renderer cannot be made.
std::unique_ptr<Window> openHeadlessWindow(const WindowSettings& settings = {});

}  // namespace korvalo
