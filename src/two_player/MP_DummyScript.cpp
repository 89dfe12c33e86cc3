/*
 * Tips the dummy over when something enters its zone and stands it up again. The trigger handler
 * picks the lying pose, starts the routine and slows the body; the routine works from whatever
 * angle the handler set. Both share `fallen`, which keeps a second routine from starting
 * meanwhile.
 */
#include "two_player/MP_DummyScript.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void MP_DummyScript::onStart() {
    fallUp = {0, 0, 0};
    fallDown = {-180, 0, 0};
    dummyInitDown = {75, 0, 0};
    dummyInitUp = {-75, 0, 0};
}

void MP_DummyScript::onTriggerEnter(Collider& other) {
    if (fallen) return;
    rb2d = other.attachedRigidbody();
    // Something without a body of its own cannot be slowed; it knocks the dummy over as a falling ball does.
    const bool fromUp = rb2d && rb2d->velocity().y > 0;
    // A rising ball meets the upper dummy as true == true and gives `fallUp`; the same ball gives
    // the lower dummy `fallDown`.
    transform().setLocalEulerAngles(isUpper == fromUp ? fallUp : fallDown);
    startRoutine(DummyCorotine(fromUp));
    if (rb2d) rb2d->setVelocity(rb2d->velocity() / 3);
}

void MP_DummyScript::playSound(std::size_t index) {
    if (!wired(audioSource, "audioSource") || index >= dummySounds.size()) return;
    audioSource->clip = dummySounds[index];
    audioSource->play();
}

Routine MP_DummyScript::DummyCorotine(bool fromUp) {
    fallen = true;
    playSound(static_cast<std::size_t>(engine().random().range(0, 2)));
    co_await wait_game_seconds(3);
    playSound(2);
    for (int turn = 0; turn < 18; ++turn) {
        Vec3 angles = transform().localEulerAngles();
        angles.x += fromUp ? 5.0f : -5.0f;
        transform().setLocalEulerAngles(angles);
        co_await wait_game_seconds(0.03);
    }
    // Eighteen turns of 5 add up to 90 degrees, so the standing angle is set outright.
    transform().setLocalEulerAngles(isUpper ? dummyInitUp : dummyInitDown);
    fallen = false;
}

}  // namespace korvalo
