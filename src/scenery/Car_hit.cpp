/*
 * Gathers the car's sound sources at start, then lets a collision start one alarm routine that
 * plays them by index and blinks the headlights. The flag alreadyAlarmed links the parts: the
 * routine sets it, collisions start nothing while it holds, and a freeze clears it without ending
 * the routine. The handle alarm_ lets the next alarm stop such a leftover.
 */
#include "scenery/Car_hit.h"

#include "platform/core/Engine.h"
#include "scenery/HardHit.h"

namespace korvalo {
namespace {
constexpr int kAlarmBlinks = 9;
constexpr double kAlarmBlinkHalf = 0.2;  // seconds of game time on, then off
constexpr int kAlarmChirpBlink = 6;
constexpr std::size_t kCarImpact = 0, kCarSiren = 1, kCarChirp = 2;
}  // namespace

void Car_hit::onStart() {
    if (!canAlarm) return;
    audioSource.clear();
    if (wired(sounds, "sounds"))
        for (AudioSource* s : sounds->getComponents<AudioSource>()) audioSource.push_back(s);
    if (wired(headlights, "headlights")) headlights->visible = false;
}

// Null when the car carries fewer sources, so callers skip that sound and the alarm still blinks.
AudioSource* Car_hit::source(std::size_t index) const {
    return index < audioSource.size() ? audioSource[index].get() : nullptr;
}

void Car_hit::onCollisionBegin(const Collision& collision) {
    // Drawn before the tests, so every collision takes a number from the engine's generator,
    // whatever touched the car.
    chance = static_cast<float>(engine().random().range(0, 4));
    if (!canAlarm || collision.object().tag != "ball") return;
    if (!isHardHit(collision.otherVelocity) || chance != 0 || alreadyAlarmed) return;
    if (AudioSource* impact = source(kCarImpact)) impact->play();
    // An alarm cleared by a freeze may still be blinking: the new one takes the car over.
    if (alarm_) stopRoutine(alarm_);
    alarm_ = startRoutine(HitCorotine());
}

Routine Car_hit::HitCorotine() {
    alreadyAlarmed = true;
    if (AudioSource* siren = source(kCarSiren)) siren->play();
    for (int i = 0; i < kAlarmBlinks; ++i) {
        if (wired(headlights, "headlights")) headlights->visible = true;
        co_await wait_game_seconds(kAlarmBlinkHalf);
        if (wired(headlights, "headlights")) headlights->visible = false;
        co_await wait_game_seconds(kAlarmBlinkHalf);
        // At i = 6 seven blinks of 0.4 s are over, which makes 2.8 s.
        if (i == kAlarmChirpBlink)
            if (AudioSource* chirp = source(kCarChirp)) chirp->play();
        if (i == kAlarmBlinks - 1)
            if (AudioSource* siren = source(kCarSiren)) siren->stop();
    }
    alreadyAlarmed = false;
    alarm_ = {};
}

void Car_hit::onFrame() {
    if (alreadyAlarmed && engine().time().timeScale == 0) {
        if (AudioSource* siren = source(kCarSiren)) siren->stop();
        alreadyAlarmed = false;
    }
}

}  // namespace korvalo
