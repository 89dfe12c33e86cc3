#pragma once
// The single-player match (build index 2): the pitch with its walls and funnel, two flippers, the computer
// team on "PLAYERS", the goal "DOOR", the lost-ball zone, lights, sounds, the LED board and the touch
// regions.

#include "platform/core/Scene.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/Prefabs.h"

namespace korvalo {

void buildSinglePlayerScene(Scene& scene);
// Every clip the match plays, whichever level it opens on: what its preparation renders.
kit::SceneClips singlePlayerClips();
void registerSinglePlayerScene();

}  // namespace korvalo
