#pragma once
// The platform's own drawable kinds, registered when the kinds are first asked for.

namespace korvalo {

class DrawKinds;
void registerWorldDrawKinds(DrawKinds& kinds);  // sprites, particles
void registerUiDrawKinds(DrawKinds& kinds);     // UI images, labels, sliders, toggles, text fields
void registerDotMatrixDrawKind(DrawKinds& kinds);  // labels lettered in LED dots

}  // namespace korvalo
