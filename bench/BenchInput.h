#pragma once
// The run loop's input step for benchmarks that run frames themselves: queued presses (the bot's) reach the
// scene as they do in a game.

#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiInput.h"

namespace korvalo {

inline void installBenchInput() {
    engine().hooks().pollInput = [] {
        input().beginFrame();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
}

}  // namespace korvalo
