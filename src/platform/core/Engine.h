#pragma once
// The frame loop, the clocks, the scene registry and the engine-wide services. One frame, in order:
// pending starts -> poll input -> pending starts -> the frame's game time -> physics steps (each: every-physics-step hooks, world step, that step's
// events) -> pending starts -> every-frame hooks -> routines and schedules -> end-of-frame destruction and
// scene switch -> drawing (interpolated) -> overlay hooks -> present.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace korvalo {

struct Time {
    std::int64_t frameCount = 0;  // frames run since start; the current frame's number
    double gameTime = 0;          // scaled seconds since start
    double realTime = 0;          // real seconds since start
    double deltaTime = 0;         // this frame's scaled seconds
    double realDeltaTime = 0;     // this frame's real seconds
    double timeScale = 1;         // 0 freezes physics, game clocks, game-time waits and schedules
    double fixedDeltaTime = 1.0 / 120.0;
    double fixedTime = 0;         // scaled seconds of physics stepped so far
    double physicsAccumulator = 0;
    int targetFrameRate = 60;
    int maxStepsPerFrame = 8;
    double maxDeltaTime = 1.0 / 3.0;  // a long stall does not run minutes of physics at once
    // 0..1: how far the frame is between the last two physics states (for smooth drawing).
    float interpolation() const {
        return fixedDeltaTime > 0 ? static_cast<float>(physicsAccumulator / fixedDeltaTime) : 1.0f;
    }
};

// A scene loaded in the background: its pictures and sounds are prepared on worker threads while the current
// scene runs, then the switch happens at the end of a frame.
class LoadOperation {
public:
    bool isDone() const { return done_; }
    int buildIndex() const { return buildIndex_; }

private:
    friend class Engine;
    int buildIndex_ = 0;
    bool done_ = false;
    std::future<void> preparing_;
};

struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
    // Work that may run on a worker thread before the build (rasterising pictures, rendering sounds).
    std::function<void()> prepare;
};

// Back-end steps of the frame that the application installs (window, input, audio, drawing).
struct FrameHooks {
    std::function<void()> pollInput;
    std::function<void(float interpolation)> draw;
    std::function<void()> present;
    std::function<void()> frameEnd;
    // A scene was just built (before its first frame): tools add their components here (the autoplay bot).
    std::function<void(Scene&)> sceneLoaded;
    // The application-paused notification went out (the recorder writes it down).
    std::function<void(bool paused)> appPaused;
    // A scene began to load in the background (start-up is measured from here to its first frame).
    std::function<void(int buildIndex)> loadStarted;
};

class Engine {
public:
    Time& time() { return time_; }
    Random& random() { return random_; }
    RoutineRunner& routines() { return routines_; }
    FrameHooks& hooks() { return hooks_; }

    // The running scene; nullptr before the first load.
    Scene* scene() const { return scene_.get(); }

    void registerScene(int buildIndex, SceneEntry entry);
    bool hasScene(int buildIndex) const { return registry_.count(buildIndex) > 0; }
    // Switches at the end of the current frame (at once when no frame is running).
    void loadScene(int buildIndex);
    // Prepares in the background; switches at the end of the first frame after the preparation is done.
    std::shared_ptr<LoadOperation> loadSceneAsync(int buildIndex);
    // Headless runs wait for a background load's preparation at the end of the frame that asked for it, so
    // that a script sees the same frames on every machine.
    void setBlockingLoads(bool blocking) { blockingLoads_ = blocking; }
    // Waits at most `seconds` for the background load's preparation: true once it is done, so that the next
    // frame shows the new scene (a paced frame loop then starts that frame at once); false at once without one.
    bool waitForBackgroundLoad(double seconds);
    // Builds the scene at once, dropping the running one and any background load it asked for (start-up,
    // scripts and tests); called inside a frame it waits for the frame's end like loadScene.
    void loadSceneNow(int buildIndex);

    // One frame of `realDelta` seconds of real time.
    void runFrame(double realDelta);
    bool inFrame() const { return inFrame_; }

    // The application lost or regained focus, or was minimised.
    void notifyAppPaused(bool paused);

    void schedule(Component* owner, std::function<void()> action, double delay, double rate);
    void cancelSchedules(const Component* owner);

    // Drops the scene, routines, schedules and clocks (tests and restarts). Statics of game classes stay.
    void reset();

private:
    struct Schedule {
        Component* owner;
        std::shared_ptr<Life> life;
        std::function<void()> action;
        double next;
        double rate;
        bool cancelled = false;
    };
    void runSchedules();
    void endOfFrame();
    void switchTo(int buildIndex);

    Time time_;
    Random random_;
    RoutineRunner routines_;
    FrameHooks hooks_;
    std::unique_ptr<Scene> scene_;
    std::map<int, SceneEntry> registry_;
    int pendingScene_ = -1;
    std::shared_ptr<LoadOperation> pendingAsync_;
    std::vector<Schedule> schedules_;
    bool inFrame_ = false;
    bool building_ = false;
    bool blockingLoads_ = false;
};

Engine& engine();

}  // namespace korvalo
