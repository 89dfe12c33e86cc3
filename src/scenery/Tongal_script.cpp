/*
 * Starts a new picture cycle whenever none is running, with wait as the latch between frame and
 * routine.
 */
#include "scenery/Tongal_script.h"

#include "platform/core/SceneObject.h"

namespace korvalo {

void Tongal_script::onStart() { sr = object().getComponent<SpriteRenderer>(); }

void Tongal_script::onFrame() {
    if (!wait) startRoutine(TongalSprite());
}

Routine Tongal_script::TongalSprite() {
    wait = true;
    // Walks a copy, since the list could change during a wait.
    for (const std::string& picture : std::vector<std::string>(tongal)) {
        if (wired(sr, "sr")) sr->picture = picture;
        co_await wait_game_seconds(flameSpeed);
    }
    wait = false;
}

}  // namespace korvalo
