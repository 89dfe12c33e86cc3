/*
 * Each trigger entry, whatever the collider, plays the sound and starts a routine that shows the
 * light and hides it again after a wait.
 */
#include "scenery/TriangleTrigger.h"

namespace korvalo {

void TriangleTrigger::onTriggerEnter(Collider& /*other*/) {
    if (wired(triangleSound, "triangleSound")) triangleSound->play();
    startRoutine(TriangleLightSwitch());
}

Routine TriangleTrigger::TriangleLightSwitch() {
    if (wired(triangleLight, "triangleLight")) triangleLight->visible = true;
    co_await wait_game_seconds(0.15);
    if (wired(triangleLight, "triangleLight")) triangleLight->visible = false;
}

}  // namespace korvalo
