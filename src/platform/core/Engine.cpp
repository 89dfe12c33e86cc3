#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace korvalo {
namespace {
constexpr double kClockSlack = 1e-7;
}

Engine& engine() {
    static Engine instance;
    return instance;
}

void Engine::registerScene(int buildIndex, SceneEntry entry) { registry_[buildIndex] = std::move(entry); }

void Engine::loadScene(int buildIndex) {
    if (!registry_.count(buildIndex)) {
        logError("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Inside a frame or a scene build the switch waits for the end of the frame.
    if (inFrame_ || building_) pendingScene_ = buildIndex;
    else loadSceneNow(buildIndex);
}

std::shared_ptr<LoadOperation> Engine::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<LoadOperation>();
    op->buildIndex_ = buildIndex;
    auto it = registry_.find(buildIndex);
    if (it == registry_.end()) {
        logError("no scene with build index " + std::to_string(buildIndex));
        op->done_ = true;
        return op;
    }
    if (hooks_.loadStarted) hooks_.loadStarted(buildIndex);
    if (it->second.prepare) op->preparing_ = std::async(std::launch::async, it->second.prepare);
    pendingAsync_ = op;
    return op;
}

bool Engine::waitForBackgroundLoad(double seconds) {
    if (!pendingAsync_) return false;
    if (!pendingAsync_->preparing_.valid()) return true;
    return pendingAsync_->preparing_.wait_for(std::chrono::duration<double>(std::max(0.0, seconds))) ==
           std::future_status::ready;
}

void Engine::loadSceneNow(int buildIndex) {
    // Inside a frame the running scene's objects are still being walked: the switch waits for the frame's end.
    if (inFrame_ || building_) {
        loadScene(buildIndex);
        return;
    }
    pendingScene_ = -1;
    // A background load that the scene being replaced asked for goes with it: it would otherwise pull the new
    // scene away at the end of its first frame.
    pendingAsync_.reset();
    switchTo(buildIndex);
}

void Engine::switchTo(int buildIndex) {
    auto it = registry_.find(buildIndex);
    if (it == registry_.end()) {
        logError("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    if (scene_) scene_->destroyAll();
    routines_.clear();
    schedules_.clear();
    scene_.reset();
    scene_ = std::make_unique<Scene>(buildIndex, it->second.name);
    scene_->beginBuild();
    building_ = true;
    it->second.build(*scene_);
    building_ = false;
    scene_->endBuild();
    if (hooks_.sceneLoaded) hooks_.sceneLoaded(*scene_);
}

void Engine::runFrame(double realDelta) {
    inFrame_ = true;
    Time& t = time_;
    ++t.frameCount;
    t.realDeltaTime = realDelta;
    t.realTime += realDelta;

    // Starts run before input reaches the scene, so a press on a new scene's first frame finds its widgets
    // set up (a button its start shows), and before the frame's game time is taken, so a scene that freezes
    // itself when it starts is frozen from its very first frame. Objects that input handlers make start too.
    if (scene_) scene_->runPendingStarts();
    if (hooks_.pollInput) hooks_.pollInput();
    if (scene_) scene_->runPendingStarts();
    t.deltaTime = std::min(realDelta, t.maxDeltaTime) * t.timeScale;
    t.gameTime += t.deltaTime;
    if (scene_) {
        t.physicsAccumulator += t.deltaTime;
        int steps = 0;
        while (t.physicsAccumulator + kClockSlack >= t.fixedDeltaTime && steps < t.maxStepsPerFrame) {
            t.fixedTime += t.fixedDeltaTime;
            scene_->forEachRunning(Component::kIdlePhysicsStep, [](Component& c) { c.onPhysicsStep(); });
            scene_->fixedStepSystems(t.fixedDeltaTime);
            t.physicsAccumulator -= t.fixedDeltaTime;
            ++steps;
            // A step whose events froze the match (a lost ball) is the frame's last: nothing moves after it,
            // and the frame's time not yet stepped is dropped rather than run after the freeze.
            if (t.timeScale == 0) {
                t.physicsAccumulator = 0;
                break;
            }
        }
        if (t.physicsAccumulator < 0) t.physicsAccumulator = 0;
        if (steps == t.maxStepsPerFrame && t.physicsAccumulator > t.fixedDeltaTime)
            t.physicsAccumulator = t.fixedDeltaTime;
        scene_->runPendingStarts();
        scene_->forEachRunning(Component::kIdleFrame, [](Component& c) { c.onFrame(); });
    }
    routines_.resumeReady();
    runSchedules();
    endOfFrame();
    inFrame_ = false;
    if (hooks_.draw) hooks_.draw(t.interpolation());
    if (scene_) scene_->forEachRunning(Component::kIdleOverlay, [](Component& c) { c.onOverlay(); });
    if (hooks_.present) hooks_.present();
    if (hooks_.frameEnd) hooks_.frameEnd();
}

void Engine::endOfFrame() {
    if (scene_) scene_->removeDestroyed();
    if (pendingAsync_) {
        bool prepared = !pendingAsync_->preparing_.valid() || blockingLoads_ ||
                        pendingAsync_->preparing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (prepared) {
            if (pendingAsync_->preparing_.valid()) pendingAsync_->preparing_.get();
            auto op = std::move(pendingAsync_);
            pendingAsync_.reset();
            switchTo(op->buildIndex_);
            op->done_ = true;
        }
    }
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        switchTo(index);
    }
}

void Engine::notifyAppPaused(bool paused) {
    if (hooks_.appPaused) hooks_.appPaused(paused);
    if (scene_) scene_->forEachRunning([paused](Component& c) { c.onAppPaused(paused); });
}

void Engine::schedule(Component* owner, std::function<void()> action, double delay, double rate) {
    schedules_.push_back({owner, owner ? owner->life() : nullptr, std::move(action), time_.gameTime + delay, rate});
}

void Engine::cancelSchedules(const Component* owner) {
    for (auto& s : schedules_)
        if (s.owner == owner) s.cancelled = true;
}

void Engine::runSchedules() {
    std::size_t count = schedules_.size();
    for (std::size_t i = 0; i < count && i < schedules_.size(); ++i) {
        for (int guard = 0; guard < 100 && i < schedules_.size(); ++guard) {
            Schedule& s = schedules_[i];
            if (s.cancelled || (s.life && !s.life->alive)) {
                s.cancelled = true;
                break;
            }
            if (time_.gameTime + kClockSlack < s.next) break;
            if (s.owner && !s.owner->isActiveAndEnabled()) {
                // Calls due while the owner is away are dropped, not made up in a burst when it returns.
                if (s.rate <= 0) break;
                while (time_.gameTime + kClockSlack >= s.next) s.next += s.rate;
                break;
            }
            // Copy out first: the action may add schedules, which moves the vector and every entry in it.
            std::function<void()> action = s.action;
            const bool repeats = s.rate > 0;
            if (repeats) s.next += s.rate;
            else s.cancelled = true;
            action();
            if (!repeats) break;
        }
    }
    std::erase_if(schedules_, [](const Schedule& s) { return s.cancelled; });
}

void Engine::reset() {
    if (scene_) scene_->destroyAll();
    scene_.reset();
    routines_.clear();
    schedules_.clear();
    pendingScene_ = -1;
    pendingAsync_.reset();
    blockingLoads_ = false;
    Time fresh;
    fresh.targetFrameRate = time_.targetFrameRate;
    time_ = fresh;
}

}  // namespace korvalo
