#pragma once
// A simple particle emitter: particles born at the object's place at `emissionRate` per second, flying off
// within `spread` degrees of `direction` (every way by default) at a random speed, tinted by the
// colour-over-lifetime gradient and faded out at the end of life. Fire rises with direction 90 and a narrow
// spread; lights sparkle drawn additively.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/draw/BlendMode.h"

namespace korvalo {

struct GradientKey {
    float time = 0;  // 0 at birth, 1 at death
    Color color;
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
};

class ParticleEmitter : public Component {
    K_COMPONENT(ParticleEmitter)
    std::string texture = "spark.svg";  // picture under assets/art
    float emissionRate = 30;            // particles per second while playing
    float startLifetime = 0.5f;         // seconds
    float startSpeed = 0.5f;            // units per second, half to all of it
    float direction = 90;               // degrees counter-clockwise from the emitter's +x; 90 is up
    float spread = 360;                 // degrees: the width of the cone about `direction`; 360 every way
    float startSize = 0.3f;             // world units
    float endSize = 0.1f;
    bool worldSpace = true;             // particles stay where they were born when the object moves
    bool playOnStart = true;
    int maxParticles = 200;
    int sortingOrder = 0;
    BlendMode blendMode = BlendMode::Alpha;  // Additive: sparks that glow over what is below
    std::vector<GradientKey> colorOverLifetime{{0, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 0}}};

    void play();
    void stop();  // stops emitting; living particles fade out
    bool isPlaying() const { return playing_; }
    void clear();
    // Positions are in the world, or relative to the emitter when it is not in world space.
    const std::vector<Particle>& particles() const { return particles_; }
    Vec2 worldPosition(const Particle& p) const;
    Color colorAt(float lifeFraction) const;

    void onStart() override;
    void onFrame() override;

private:
    bool playing_ = false;
    float emitDebt_ = 0;
    Vec2 lastOrigin_;
    bool hasLastOrigin_ = false;
    std::vector<Particle> particles_;
};

}  // namespace korvalo
