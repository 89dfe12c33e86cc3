/*
 * Runs the press and release actions of active bindings, holding back early releases across
 * frames.
 */
#include "platform/app/KeyBinding.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace korvalo {

namespace {
constexpr double kMinimumHold = 0.05;  // seconds of real time, as for pointer regions
}

void dispatchKeyBindings(Scene& scene, const Input& in) {
    double now = engine().time().realTime;
    for (KeyBinding* binding : scene.findObjectsOfType<KeyBinding>()) {
        if (!binding->isActiveAndEnabled()) continue;
        if (in.keyDown(binding->key)) {
            binding->pressedAt_ = now;
            // A new press cancels a release still waiting from the previous one.
            binding->releasePending_ = false;
            if (binding->onPress) binding->onPress();
        }
        if (in.keyUp(binding->key)) binding->releasePending_ = true;
        // Pressed at 2.00 and released at 2.01, it fires in the first frame from 2.05; 1e-9
        // absorbs rounding.
        if (binding->releasePending_ && now - binding->pressedAt_ + 1e-9 >= kMinimumHold) {
            binding->releasePending_ = false;
            if (binding->onRelease) binding->onRelease();
        }
    }
}

}  // namespace korvalo
