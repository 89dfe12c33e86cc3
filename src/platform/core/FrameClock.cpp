/*
 * Gives the frame loop its time step and holds it to a frame rate. The two pacing clocks stamp
 * frameStart_ in beginFrame() and hand it to pace() in endFrame(), so the frame's own work counts
 * towards its share of the time. The simulated clock never reads the system's clock.
 */
#include "platform/core/FrameClock.h"

#include <algorithm>
#include <thread>

namespace korvalo {
namespace {

using Clock = std::chrono::steady_clock;

// Sleeps what is left of the frame's share of the target rate, counted from `start`, or until `wake` says so.
void pace(Clock::time_point start, int targetFrameRate, const std::function<bool(double)>& wake) {
    // Rates below 1 count as 1, which avoids a division by zero. At 50 frames a second the share
    // is 20 ms; after 12 ms of work left() gives about 8 ms.
    const double target = 1.0 / std::max(1, targetFrameRate);
    const auto left = [&] { return target - std::chrono::duration<double>(Clock::now() - start).count(); };
    if (left() <= 0) return;
    if (wake && wake(left())) return;
    // Measured again, since wake may have used part of the time before it answered false.
    if (const double rest = left(); rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

class SimulatedClock final : public FrameClock {
  public:
    explicit SimulatedClock(double seconds) : seconds_(seconds) {}
    double beginFrame() override { return seconds_; }
    void endFrame(bool, int, const std::function<bool(double)>&) override {}
    bool deterministic() const override { return true; }

  private:
    double seconds_;
};

class WallClock final : public FrameClock {
  public:
    double beginFrame() override {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        // One reading serves both, so each step runs from begin to begin and includes the sleep in
        // endFrame().
        last_ = frameStart_ = now;
        return dt;
    }
    void endFrame(bool noWait, int targetFrameRate, const std::function<bool(double)>& wake) override {
        if (!noWait) pace(frameStart_, targetFrameRate, wake);
    }
    bool deterministic() const override { return false; }

  private:
    Clock::time_point last_ = Clock::now();
    // Initialised from last_, so it must stay declared after it.
    Clock::time_point frameStart_ = last_;
};

class FixedStepClock final : public FrameClock {
  public:
    explicit FixedStepClock(double seconds) : seconds_(seconds) {}
    double beginFrame() override {
        // Used for pacing only: a frame that overruns still reports seconds_.
        frameStart_ = Clock::now();
        return seconds_;
    }
    void endFrame(bool noWait, int targetFrameRate, const std::function<bool(double)>& wake) override {
        if (!noWait) pace(frameStart_, targetFrameRate, wake);
    }
    bool deterministic() const override { return true; }

  private:
    double seconds_;
    Clock::time_point frameStart_ = Clock::now();
};

}  // namespace

std::unique_ptr<FrameClock> makeSimulatedClock(double seconds) { return std::make_unique<SimulatedClock>(seconds); }
std::unique_ptr<FrameClock> makeWallClock() { return std::make_unique<WallClock>(); }
std::unique_ptr<FrameClock> makeFixedStepClock(double seconds) { return std::make_unique<FixedStepClock>(seconds); }

}  // namespace korvalo
