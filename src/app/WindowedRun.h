#pragma once
// Playing in a real window: SDL events in, the scene drawn each frame, vsync or paced at the target rate.

#include <functional>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace korvalo {

// Opens the window, then calls startGame (which loads the first scene) and runs frames until the window closes,
// the game quits, the frame count is reached or the script ends. Returns the exit code.
int runWindowed(const Options& options, const Script* script, const std::function<void()>& startGame);

}  // namespace korvalo
