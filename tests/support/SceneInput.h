#pragma once
// Frames for scene tests as the game runs them: queued input reaching the scene, and waiting for a state.

#include <gtest/gtest.h>

#include <string>

#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "support/HeadlessEngine.h"

namespace korvalo::test {

// From now on queued presses, keys and text reach the running scene every frame, as in the game.
inline void dispatchQueuedInput() {
    input().clear();
    uiInput().reset();
    engine().hooks().pollInput = [] {
        input().beginFrame();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
}

// Frames until `done` holds, at most `limit`; whether it held.
template <class F>
bool runFramesUntil(HeadlessEngine& headless, F done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        headless.frames(1);
    }
    return done();
}

// A finger's tap on the centre of the UI object at `path`: down for a frame, then up for a frame.
inline void tapObject(HeadlessEngine& headless, const std::string& path) {
    SceneObject* o = headless.scene().find(path);
    ASSERT_NE(o, nullptr) << path;
    const Vec2 at = o->getComponent<UiRect>()->canvasRect().centre();
    input().queuePointer(0, at, true);
    headless.frames(1);
    input().queuePointer(0, at, false);
    headless.frames(1);
}

}  // namespace korvalo::test
