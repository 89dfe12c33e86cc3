#pragma once
// The first playable pitch: walls, a ball and two flippers, as build index 2 until the full match replaces it.

#include "platform/core/Scene.h"

namespace korvalo {

void buildPitchScene(Scene& scene);
void registerPitchScene();

}  // namespace korvalo
