#pragma once
// Where the frame loop's real time comes from. Three clocks share this interface: the wall clock (a window),
// the simulated clock (headless runs: exactly 1/60 s a frame, as fast as the machine goes) and the fixed-step
// clock (a window whose run is recorded: exactly 1/60 s a frame of game time, paced to the wall clock), so
// that a recording replays to the same frame on any machine.

#include <chrono>
#include <functional>
#include <memory>

namespace korvalo {

class FrameClock {
  public:
    virtual ~FrameClock() = default;
    // Real seconds of the frame about to run (typical 1/60).
    virtual double beginFrame() = 0;
    // The frame is drawn and presented. A clock that keeps real time sleeps here until the frame's share of the
    // target rate (frames per second) is used up, unless noWait: present() already waited for the display's
    // refresh, or a new scene wants its first frame on screen at once. A sleeping clock hands its sleep to
    // `wake` when given (at most the seconds left, typical a few ms); a true answer ends the sleep at once (the
    // scene being loaded in the background became ready to show).
    virtual void endFrame(bool noWait, int targetFrameRate, const std::function<bool(double)>& wake = {}) = 0;
    // True when every frame is the same length whatever the machine does, so scene loads must finish at a
    // fixed frame too (the loop then makes background loads wait for their preparation).
    virtual bool deterministic() const = 0;
};

// Exactly `seconds` a frame, never sleeping.
std::unique_ptr<FrameClock> makeSimulatedClock(double seconds = 1.0 / 60.0);
// Measured frame times, paced to the target rate when the display does not wait.
std::unique_ptr<FrameClock> makeWallClock();
// Exactly `seconds` a frame, paced to the wall clock.
std::unique_ptr<FrameClock> makeFixedStepClock(double seconds = 1.0 / 60.0);

}  // namespace korvalo
