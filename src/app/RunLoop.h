#pragma once
// The one run loop of the game: whatever back ends it is given (a window or none, a sound device or the
// silent one, the wall clock or the simulated one), it polls input, runs the frame, draws what is seen,
// presents, and paces. The script host, the recorder and the bot attach to it.

#include <cstdint>
#include <optional>
#include <string>

#include "app/Script.h"
#include "platform/backend/Backends.h"

namespace korvalo {

struct RunSettings {
    std::optional<long> frames;  // stop after this many frames
    std::string screenshot;      // write the last frame here as PNG at the end
    std::string record;          // write what the player does here as a script
    bool autoplay = false;       // the bot plays the single-player match
    bool summary = false;        // end with a one-line summary on standard output
};

// Loads scene 0 and runs frames until the window closes, the game quits, the frame count is reached or the
// script ends. Returns the exit code (2 for a failing script line, with its message on standard error).
int runLoop(Backends& backends, const RunSettings& settings, const Script* script);

}  // namespace korvalo
