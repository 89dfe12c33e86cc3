#include "platform/core/FrameClock.h"

#include <algorithm>
#include <thread>

namespace korvalo {
namespace {

using Clock = std::chrono::steady_clock;

// Sleeps what is left of the frame's share of the target rate, counted from `start`.
void pace(Clock::time_point start, int targetFrameRate) {
    const double target = 1.0 / std::max(1, targetFrameRate);
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    if (spent < target) std::this_thread::sleep_for(std::chrono::duration<double>(target - spent));
}

class SimulatedClock final : public FrameClock {
  public:
    explicit SimulatedClock(double seconds) : seconds_(seconds) {}
    double beginFrame() override { return seconds_; }
    void endFrame(bool, int) override {}
    bool deterministic() const override { return true; }

  private:
    double seconds_;
};

class WallClock final : public FrameClock {
  public:
    double beginFrame() override {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = frameStart_ = now;
        return dt;
    }
    void endFrame(bool noWait, int targetFrameRate) override {
        if (!noWait) pace(frameStart_, targetFrameRate);
    }
    bool deterministic() const override { return false; }

  private:
    Clock::time_point last_ = Clock::now();
    Clock::time_point frameStart_ = last_;
};

class FixedStepClock final : public FrameClock {
  public:
    explicit FixedStepClock(double seconds) : seconds_(seconds) {}
    double beginFrame() override {
        frameStart_ = Clock::now();
        return seconds_;
    }
    void endFrame(bool noWait, int targetFrameRate) override {
        if (!noWait) pace(frameStart_, targetFrameRate);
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
