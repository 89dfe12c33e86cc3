#include "platform/draw/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void ParticleEmitter::play() { playing_ = true; }
void ParticleEmitter::stop() { playing_ = false; }
void ParticleEmitter::clear() { particles_.clear(); }

Vec2 ParticleEmitter::worldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().position().xy() + p.position;
}

void ParticleEmitter::onStart() {
    if (playOnStart) play();
}

Color ParticleEmitter::colorAt(float t) const {
    if (colorOverLifetime.empty()) return {};
    if (t <= colorOverLifetime.front().time) return colorOverLifetime.front().color;
    for (std::size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const GradientKey& a = colorOverLifetime[i - 1];
        const GradientKey& b = colorOverLifetime[i];
        if (t <= b.time) {
            float k = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * k, a.color.g + (b.color.g - a.color.g) * k,
                    a.color.b + (b.color.b - a.color.b) * k, a.color.a + (b.color.a - a.color.a) * k};
        }
    }
    return colorOverLifetime.back().color;
}

void ParticleEmitter::onFrame() {
    // Particles live in game time: a frozen match freezes its sparks too.
    auto dt = static_cast<float>(engine().time().deltaTime);
    for (Particle& p : particles_) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Local sparks are born at the emitter and move with it.
    Vec2 origin = worldSpace ? transform().position().xy() : Vec2{};
    if (!playing_ || dt <= 0) {
        lastOrigin_ = origin;
        hasLastOrigin_ = false;
        return;
    }
    if (!hasLastOrigin_) lastOrigin_ = origin;
    hasLastOrigin_ = true;
    emitDebt_ += emissionRate * dt;
    // The sparks of one frame are spread along the way the emitter came, so a fast ball draws a tail, not
    // a row of blobs; the earlier ones are a little older.
    const int count = static_cast<int>(emitDebt_);
    int made = 0;
    // Sparks draw from their own generator so that effects never shift the match's random draws.
    static Random rng(0x5eed);
    // The cone turns with the emitter: a torch held sideways throws its sparks sideways.
    const float aim = spread >= 360 ? 0.0f : direction + transform().rotationZ();
    while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
        emitDebt_ -= 1;
        // Within the cone about the direction; a full spread keeps the draws of a spark flying every way.
        const float angle = spread >= 360 ? rng.range(0.0f, 6.2831853f)
                                          : (aim + rng.range(-0.5f, 0.5f) * std::max(spread, 0.0f)) * kDegToRad;
        float speed = startSpeed * rng.range(0.5f, 1.0f);
        float along = count > 0 ? static_cast<float>(++made) / static_cast<float>(count) : 1.0f;
        particles_.push_back({lerp(lastOrigin_, origin, along), {std::cos(angle) * speed, std::sin(angle) * speed},
                              (1 - along) * dt, startLifetime * rng.range(0.8f, 1.0f), startSize});
    }
    lastOrigin_ = origin;
    if (emitDebt_ > 1) emitDebt_ = 1;
}

}  // namespace korvalo
