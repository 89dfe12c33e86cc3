#pragma once
// A headless engine for behaviour tests: a fresh clock, a scene built by the test, frames of 1/60 s.

#include <functional>

#include "platform/core/Engine.h"

namespace korvalo::test {

// From the next frame on, pointers and keys queued on the input reach the running scene's UI, as the run loop
// delivers them: for tests that press the screen like a player.
void dispatchQueuedInput();

class HeadlessEngine {
public:
    HeadlessEngine();
    ~HeadlessEngine();
    // Builds a scene from `build` at once under a test build index.
    Scene& load(const std::function<void(Scene&)>& build, int buildIndex = 90);
    void frames(int count, double realDelta = 1.0 / 60.0);
    Scene& scene() { return *engine().scene(); }
    Time& time() { return engine().time(); }
};

}  // namespace korvalo::test
