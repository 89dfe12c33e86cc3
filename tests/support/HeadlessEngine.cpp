/*
 * Drives the shared engine for tests: construction resets it, clears its hooks and fixes the
 * random seed, so dispatchQueuedInput must be called after a HeadlessEngine is made, or its hook
 * is lost.
 */
#include "support/HeadlessEngine.h"

#include "platform/app/Input.h"
#include "platform/ui/UiInput.h"

namespace korvalo::test {

void dispatchQueuedInput() {
    input().clear();
    uiInput().reset();
    engine().hooks().pollInput = [] {
        input().beginFrame();
        // Looked up anew on each poll, so input follows a scene change.
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
}

HeadlessEngine::HeadlessEngine() {
    engine().reset();
    engine().hooks() = {};
    engine().random().setSeed(1);
}

HeadlessEngine::~HeadlessEngine() { engine().reset(); }

Scene& HeadlessEngine::load(const std::function<void(Scene&)>& build, int buildIndex) {
    engine().registerScene(buildIndex, {"test", build, {}});
    engine().loadSceneNow(buildIndex);
    return scene();
}

void HeadlessEngine::frames(int count, double realDelta) {
    for (int i = 0; i < count; ++i) engine().runFrame(realDelta);
}

}  // namespace korvalo::test
