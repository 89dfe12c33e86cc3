#pragma once
// A picture drawn at its object's place, turned with it, in world units. Drawn between the last two physics
// states of the object's body, so motion stays smooth at any frame rate.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/draw/BlendMode.h"

namespace korvalo {

// The picture a sprite shows, with a texture offset and scale that wrap (scrolling water, a moving LED strip).
struct Material {
    std::string mainTexture;  // picture path under assets/art, e.g. "ball_level1.svg"; empty: the sprite's own
    Vec2 mainTextureOffset;   // in texture widths, wrapping
    Vec2 mainTextureScale{1, 1};  // repeats across the sprite; negative runs the texture mirrored
};

class SpriteRenderer : public Component {
    K_COMPONENT(SpriteRenderer)
    std::string picture;    // path under assets/art, e.g. "flipper.svg"
    Vec2 size{1, 1};        // world units at scale 1
    Vec2 pivot{0.5f, 0.5f}; // the object's point on the picture, 0..1 from the left and the bottom
    Color color;            // tint, float channels
    bool visible = true;    // the engine's "enabled" of a renderer
    bool flipX = false;     // mirrored left to right
    int sortingOrder = 0;   // higher draws on top
    Material material;
    BlendMode blendMode = BlendMode::Alpha;  // Additive: a glow that lightens what is below
};

}  // namespace korvalo
