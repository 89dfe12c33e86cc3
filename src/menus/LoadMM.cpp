/*
 * Starts loading the main menu once, then turns the ball by `speed` degrees each frame: 360
 * degrees per second at 60 frames.
 */
#include "menus/LoadMM.h"

#include "game/SceneIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void LoadMM::onStart() {
    engine().time().targetFrameRate = 60;
    switchEnabled = true;
    engine().loadSceneAsync(kMainMenuScene);
}

void LoadMM::onFrame() {
    if (!ball) return;
    Transform& t = ball->transform();
    Vec3 e = t.localEulerAngles();
    e.z -= speed;
    t.setLocalEulerAngles(e);
}

}  // namespace korvalo
