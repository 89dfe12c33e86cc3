/*
 * Lets isHardHit judge the entering body's velocity and then starts sound and animation
 * independently, so a tree without an Animation still rustles.
 */
#include "scenery/TreeHit.h"

#include "scenery/HardHit.h"

namespace korvalo {

void TreeHit::onStart() {
    audioSource = object().getComponent<AudioSource>();
    anim = object().getComponent<Animation>();
}

void TreeHit::onTriggerEnter(Collider& other) {
    RigidBody* body = other.attachedRigidbody();
    if (!body || !isHardHit(body->velocity())) return;
    if (wired(audioSource, "audioSource")) audioSource->play();
    if (animate && anim) anim->play();
}

}  // namespace korvalo
