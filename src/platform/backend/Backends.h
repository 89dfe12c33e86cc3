#pragma once
// The back ends a run is given: a window, an audio device and a clock. The desktop set is SDL's window and
// audio device with the wall clock; the headless set is a window without a display, the silent audio device
// and the simulated clock. An Android build adds a set of its own here, nothing more.

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/core/FrameClock.h"
#include "platform/draw/Window.h"

namespace korvalo {

struct Backends {
    std::unique_ptr<Window> window;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<FrameClock> clock;
};

// SDL's window, audio device (SDL's dummy driver or the silent device when there is no sound) and the wall
// clock, or the fixed-step clock when fixedStep (a recorded run, so that it replays exactly). False with a
// message for the player when no window can be opened.
bool openDesktopBackends(const WindowSettings& settings, bool fixedStep, Backends& backends, std::string& error);

// A window without a display (frames drawn into memory only for capture), the silent audio device and the
// simulated clock at exactly 1/60 s a frame. Links are recorded, never opened.
bool openHeadlessBackends(const WindowSettings& settings, Backends& backends, std::string& error);

}  // namespace korvalo
