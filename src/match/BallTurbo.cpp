/*
 * Both functions run per physics step and keep no state, so the caller owns the drawn factor and
 * its flag.
 */
#include "match/BallTurbo.h"

#include "game/Layers.h"
#include "platform/core/Engine.h"

namespace korvalo {

void showTurbo(bool turbo, const Ref<ParticleEmitter>& glow, const Ref<AudioSource>& sound,
               std::span<const Ref<SpriteRenderer>> lamps) {
    if (turbo) {
        if (glow) glow->play();
        // Without the isPlaying test the sound would restart at every step.
        if (sound && engine().time().timeScale != 0 && !sound->isPlaying()) {
            sound->pitch = engine().random().range(0.9f, 1.5f);
            sound->play();
        }
    } else {
        if (sound) sound->stop();
        if (glow) glow->stop();
    }
    for (const Ref<SpriteRenderer>& lamp : lamps)
        if (lamp) lamp->visible = turbo;
}

void aimingHelp(RigidBody& ball, bool turbo, int bound, bool& helpRandom, float& factor) {
    if (turbo && ball.velocity().y >= 0) {
        if (helpRandom) {
            helpRandom = false;
            factor = static_cast<float>(engine().random().range(0, bound));
        }
        ball.object().setLayer(kTurboBallLayer);
        // At x = 2 with factor 3 the force is -6; a drawn 0 gives no pull for that whole ascent.
        ball.addForce({-ball.transform().position().x * factor, 0});
    } else {
        helpRandom = true;
        ball.object().setLayer(kBallLayer);
    }
}

}  // namespace korvalo
