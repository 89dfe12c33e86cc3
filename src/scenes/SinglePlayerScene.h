#pragma once
// The single-player match (build index 2): the pitch with its walls and funnel, two flippers, the computer
// team on "PLAYERS", the goal "DOOR", the lost-ball zone, lights, sounds, the LED board and the touch
// regions.

#include "platform/core/Scene.h"

namespace korvalo {

// Collision layers of the match besides the ball's two (8 and 15, see SP_Script.h). A rising turbo ball
// passes through the figures but still reaches their kick zones; the flippers meet nothing but the ball.
constexpr int kFlipperLayer = 9;
constexpr int kFigureLayer = 10;
constexpr int kKickZoneLayer = 11;

void buildSinglePlayerScene(Scene& scene);
void registerSinglePlayerScene();

}  // namespace korvalo
