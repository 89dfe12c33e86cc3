#pragma once
// The collision layers of both match scenes by name, and which of them meet. The match controllers move the
// ball between its two layers; the scenes put everything else on its layer and apply the matrix.

#include "platform/physics/Physics.h"

namespace korvalo {

// Every collider starts on this layer: walls, goals, lamps' zones, props.
inline constexpr int kDefaultLayer = 0;
// The ball: a turbo ball that is not falling, and every other ball.
inline constexpr int kBallLayer = 8;
inline constexpr int kTurboBallLayer = 15;
// The flippers meet nothing but the ball.
inline constexpr int kFlipperLayer = 9;
// A computer figure's solid body, and the zone around it from which it kicks.
inline constexpr int kFigureLayer = 10;
inline constexpr int kKickZoneLayer = 11;

// Which layers meet in a match: the flippers only the ball, in either of its layers; a rising turbo ball flies
// through the figures (their kick zones still slow it down); figures pass through each other; kick zones meet
// neither figures, each other nor anything on the default layer. Every other pair meets.
inline void applyMatchLayerMatrix(PhysicsScene& physics) {
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kBallLayer && layer != kTurboBallLayer) physics.setLayersCollide(kFlipperLayer, layer, false);
    physics.setLayersCollide(kTurboBallLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, kDefaultLayer, false);
}

}  // namespace korvalo
