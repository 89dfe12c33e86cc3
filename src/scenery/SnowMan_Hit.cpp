/*
 * Turns the sprite towards a shared target every frame, while a hit starts a routine that swaps
 * the picture and sets lookingUp, which makes onFrame hold the starting pose. Without a target the
 * snowman is not turned at all.
 */
#include "scenery/SnowMan_Hit.h"

#include <cmath>

namespace korvalo {

void SnowMan_Hit::onStart() {
    audioSource = object().getComponent<AudioSource>();
    defRot = transform().localEulerAngles();
    snowman = object().getComponent<SpriteRenderer>();
}

void SnowMan_Hit::onCollisionBegin(const Collision& collision) {
    if (collision.object().tag != "ball") return;
    startRoutine(HitCorotine());
    if (wired(audioSource, "audioSource")) audioSource->play();
}

Routine SnowMan_Hit::HitCorotine() {
    lookingUp = true;
    if (wired(snowman, "snowman")) snowman->picture = hitSprite;
    co_await wait_game_seconds(2.5);
    if (wired(snowman, "snowman")) snowman->picture = normalSprite;
    lookingUp = false;
}

void SnowMan_Hit::onFrame() {
    if (!ballTargetSnowman) return;
    if (lookingUp) {
        transform().setLocalEulerAngles(defRot);
        return;
    }
    Vec3 ball = ballTargetSnowman->transform().position(), self = transform().position();
    dir = {ball.x - self.x, ball.y - self.y, ball.z - self.z};
    // For a ball straight below, atan2 gives -90 degrees and the added 90 makes the rotation 0,
    // the picture as drawn.
    angle = std::atan2(dir.y, dir.x) * kRadToDeg;
    // The sprite's downward axis points at the ball.
    transform().setEulerAngles({0, 0, angle + 90});
}

}  // namespace korvalo
