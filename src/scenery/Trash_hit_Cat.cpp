/*
 * Answers a hard entry with the force, then the tilt routine, then the sound, so a missing source
 * or a short clip list costs only the sound.
 */
#include "scenery/Trash_hit_Cat.h"

#include "platform/core/Engine.h"
#include "scenery/HardHit.h"

namespace korvalo {
namespace {
constexpr Vec2 kPush{-300, 0};
constexpr float kShakeStep = 0.05f;
}  // namespace

void Trash_hit_Cat::onStart() { audioSource = object().getComponent<AudioSource>(); }

void Trash_hit_Cat::onTriggerEnter(Collider& other) {
    r2d = other.attachedRigidbody();
    if (!r2d || !isHardHit(r2d->velocity())) return;
    r2d->addForce(kPush);
    startRoutine(TrashShake(kShakeStep));
    // Draws 0, 1 or 2: 0 takes the first clip, the other two the second.
    int pick = engine().random().range(0, 3);
    if (!wired(audioSource, "audioSource") || trashSounds.size() < 2) return;
    audioSource->clip = trashSounds[pick == 0 ? 0 : 1];
    if (!audioSource->isPlaying()) audioSource->play();
}

Routine Trash_hit_Cat::TrashShake(float seconds) {
    // The loop's test follows the wait: -30 goes round once more, -40 ends it.
    float a = 0;
    do {
        a -= 10;
        transform().setLocalEulerAngles({0, 0, a});
        co_await wait_game_seconds(seconds);
    } while (a > -35);
}

}  // namespace korvalo
