#include "scenery/TriangleTrigger.h"

namespace korvalo {

void TriangleTrigger::onTriggerEnter(Collider& /*other*/) {
    if (triangleSound) triangleSound->play();
    startRoutine(TriangleLightSwitch());
}

Routine TriangleTrigger::TriangleLightSwitch() {
    if (triangleLight) triangleLight->visible = true;
    co_await wait_game_seconds(0.15);
    if (triangleLight) triangleLight->visible = false;
}

}  // namespace korvalo
