// Sprites and particle emitters in the world.
#include <algorithm>
#include <cmath>

#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/ScreenTint.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/view/BuiltInDrawKinds.h"
#include "platform/view/DrawKinds.h"

namespace korvalo {
namespace {

// A scale as pictures are rasterised for it: exact at 1, else rounded up to a quarter octave, so that an
// animated scale stretches a few textures instead of rasterising a new size every frame.
float rasterScale(float scale) {
    scale = std::fabs(scale);
    if (std::fabs(scale - 1) < 1e-3f) return 1;
    return std::exp2(std::ceil(std::log2(scale) * 4 - 1e-3f) / 4);
}

void drawSprite(DrawContext& dc, const Component& component, const Pose& pose) {
    const auto& sprite = static_cast<const SpriteRenderer&>(component);
    Renderer& renderer = dc.renderer();
    const Material& material = sprite.material;
    const std::string& name = material.mainTexture.empty() ? sprite.picture : material.mainTexture;
    if (name.empty() || !(sprite.color.a > 0)) return;
    const float ppu = dc.pixelsPerUnit();
    const float width = std::fabs(sprite.size.x * pose.scale.x) * ppu;
    const float height = std::fabs(sprite.size.y * pose.scale.y) * ppu;
    if (!(width >= 0.5f) || !(height >= 0.5f)) return;
    const Vec2 world =
        pose.apply({(0.5f - sprite.pivot.x) * sprite.size.x, (0.5f - sprite.pivot.y) * sprite.size.y});
    const Vec2 centre = renderer.worldToPixel(dc.camera(), world);
    if (outsideView(renderer.viewport(), centre, 0.5f * (width + height))) return;

    // A negative scale mirrors: across x it is a flip, across y a flip and half a turn.
    const bool mirrored = (pose.scale.x < 0) != (pose.scale.y < 0);
    const float angle = pose.angle + (pose.scale.y < 0 ? 180.0f : 0.0f);
    // The picture is rasterised with the sprite's own aspect (a picture of another aspect is letterboxed into
    // it) at the larger of the two scales, and stretched to the drawn size: a squash or a tilt out of the screen
    // squeezes the picture instead of shrinking it whole.
    const float uniform = rasterScale(std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y)));
    const float rasterX = std::fabs(sprite.size.x) * ppu * uniform;
    const float rasterY = std::fabs(sprite.size.y) * ppu * uniform;

    const bool tiled = material.mainTextureOffset != Vec2{0, 0} || material.mainTextureScale != Vec2{1, 1};
    if (!tiled) {
        TextureDraw draw;
        draw.texture = dc.picture(&sprite, name, rasterSide(rasterX), rasterSide(rasterY));
        draw.centre = centre;
        draw.size = {width, height};
        draw.angle = angle;
        draw.tint = sprite.color;
        draw.flipX = sprite.flipX != mirrored;
        draw.blend = sprite.blendMode;
        renderer.drawTexture(draw);
        return;
    }
    // Each repeat of a tiled texture covers 1 / scale of the quad, so that is the size it is rasterised at. A
    // negative material scale runs the texture backwards (mirrored), as a negative transform scale mirrors
    // the whole quad.
    const Vec2 repeats = material.mainTextureScale;
    if (!(repeats.x != 0) || !(repeats.y != 0)) return;
    const float maxRepeats = static_cast<float>(kMaxTileRepeats);
    TiledDraw draw;
    draw.texture = dc.picture(&sprite, name, rasterSide(rasterX / std::min(std::fabs(repeats.x), maxRepeats)),
                              rasterSide(rasterY / std::min(std::fabs(repeats.y), maxRepeats)));
    draw.centre = centre;
    draw.size = {width, height};
    draw.angle = pose.angle;
    draw.tint = sprite.color;
    draw.offset = material.mainTextureOffset;
    draw.scale = repeats;
    draw.flipX = sprite.flipX != (pose.scale.x < 0);
    draw.flipY = pose.scale.y < 0;
    draw.blend = sprite.blendMode;
    renderer.drawTiled(draw);
}

void drawParticles(DrawContext& dc, const Component& component, const Pose&) {
    const auto& emitter = static_cast<const ParticleEmitter&>(component);
    const std::vector<Particle>& particles = emitter.particles();
    if (particles.empty()) return;
    const float ppu = dc.pixelsPerUnit();
    // One texture at the largest size a particle reaches; smaller ones are drawn shrunk.
    const float largest = std::max({emitter.startSize, emitter.endSize, 0.0f}) * ppu;
    if (!(largest >= 0.5f)) return;
    const TextureId texture = emitter.texture.empty()
                                  ? dc.whiteTexture()
                                  : dc.picture(&emitter, emitter.texture, rasterSide(largest), rasterSide(largest));
    Renderer& renderer = dc.renderer();
    const PixelRect& view = renderer.viewport();
    TextureDraw draw;
    draw.texture = texture;
    draw.blend = emitter.blendMode;
    for (const Particle& p : particles) {
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        draw.tint = emitter.colorAt(life);
        if (!(draw.tint.a > 0)) continue;
        const float side = (p.size + (emitter.endSize - p.size) * life) * ppu;
        if (!(side >= 0.5f)) continue;
        draw.centre = renderer.worldToPixel(dc.camera(), emitter.worldPosition(p));
        if (outsideView(view, draw.centre, side)) continue;
        draw.size = {side, side};
        renderer.drawTexture(draw);
    }
}

void drawTint(DrawContext& dc, const Component& component, const Pose&) {
    Renderer& renderer = dc.renderer();
    renderer.fillRect(renderer.viewport(), static_cast<const ScreenTint&>(component).color);
}

}  // namespace

void registerWorldDrawKinds(DrawKinds& kinds) {
    kinds.addWorld<SpriteRenderer>(
        {[](const Component& c) { return static_cast<const SpriteRenderer&>(c).sortingOrder; },
         [](const Component& c) { return static_cast<const SpriteRenderer&>(c).visible; }, 0, drawSprite});
    kinds.addWorld<ParticleEmitter>(
        {[](const Component& c) { return static_cast<const ParticleEmitter&>(c).sortingOrder; }, nullptr, 1,
         drawParticles});
    kinds.addWorld<ScreenTint>({[](const Component& c) { return static_cast<const ScreenTint&>(c).sortingOrder; },
                                [](const Component& c) { return static_cast<const ScreenTint&>(c).color.a > 0; }, 2,
                                drawTint});
}

}  // namespace korvalo
