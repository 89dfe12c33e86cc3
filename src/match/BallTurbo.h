#pragma once
// What both match controllers do with the ball in every physics step besides the two-player gravity: the
// turbo look and sound, and the aiming help that a rising turbo ball gets on its own collision layer.

#include <span>

#include "platform/audio/AudioSource.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

// With `turbo`: the glow plays, the turbo sound starts at a pitch drawn from [0.9, 1.5] unless it plays
// already or the match is frozen, and the lamps show. Otherwise the lamps hide and the sound and glow stop.
void showTurbo(bool turbo, const Ref<ParticleEmitter>& glow, const Ref<AudioSource>& sound,
               std::span<const Ref<SpriteRenderer>> lamps);

// A turbo ball that rises or flies level (vertical velocity >= 0) goes to the turbo layer and is pulled
// towards the goals' line x = 0 by a continuous force of (-x * factor, 0) for this step; `factor` is drawn
// as a whole number from 0 to `bound` - 1 at the first step of each ascent (when `helpRandom` is armed). Any
// other ball goes to the ball layer and arms the next draw.
void aimingHelp(RigidBody& ball, bool turbo, int bound, bool& helpRandom, float& factor);

}  // namespace korvalo
