/*
 * Derives the lights' alpha from the game clock every frame, with pulseSpeed as the link to the
 * collision side: a hard hit plays the sound and starts a routine that raises it and later puts it
 * back. Without lights only the pulse is lost; hits still sound.
 */
#include "scenery/Yolka_Hit.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "scenery/HardHit.h"

namespace korvalo {
namespace {
constexpr float kSlowPulse = 4.5f, kFastPulse = 25;
constexpr double kFastSeconds = 4;
}  // namespace

void Yolka_Hit::onStart() {
    audioSource = object().getComponent<AudioSource>();
    currentColor = Color{1, 1, 1, 1};
    auto sprites = object().getComponentsInChildren<SpriteRenderer>();
    if (sprites.size() >= 2) isiqlar = sprites[1];
    wired(isiqlar, "isiqlar", "no lights (a second sprite) to pulse");
}

void Yolka_Hit::onFrame() {
    if (!isiqlar) return;
    // The game clock in double precision: after hours of play the pulse is as smooth as in the first minute.
    double a = (std::sin(engine().time().gameTime * pulseSpeed) + amplitude) * 0.5;
    // With amplitude 1 the alpha runs from 0 to 1: a sine of 0.5 gives (0.5 + 1) * 0.5 = 0.75.
    currentAlpha = static_cast<float>(a);
    currentColor.a = currentAlpha;
    isiqlar->color = currentColor;
}

void Yolka_Hit::onCollisionBegin(const Collision& collision) {
    if (!isHardHit(collision.otherVelocity)) return;
    if (wired(audioSource, "audioSource")) audioSource->play();
    startRoutine(HitCorotine());
}

Routine Yolka_Hit::HitCorotine() {
    pulseSpeed = kFastPulse;
    co_await wait_game_seconds(kFastSeconds);
    pulseSpeed = kSlowPulse;
}

}  // namespace korvalo
