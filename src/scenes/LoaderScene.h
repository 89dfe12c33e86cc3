#pragma once
// The loader (build index 0): the game's title on a dark pitch while the next scene is prepared.

#include "platform/core/Scene.h"

namespace korvalo {

void buildLoaderScene(Scene& scene);
void registerLoaderScene();

}  // namespace korvalo
