/*
 * Judges an entering body by its upward velocity alone, so fast sideways or falling motion does
 * not set off the sound.
 */
#include "match/Near_Miss_Trigger.h"

#include "platform/core/SceneObject.h"

namespace korvalo {

void Near_Miss_Trigger::onStart() { nearMiss = object().getComponent<AudioSource>(); }

void Near_Miss_Trigger::onTriggerEnter(Collider& other) {
    RigidBody* body = other.attachedRigidbody();
    if (!body) return;
    ballVerticalSpeed = body->velocity().y;
    if (ballVerticalSpeed > 10 && nearMiss) nearMiss->play();
}

}  // namespace korvalo
