#pragma once
// The loader (build index 0): the game's title and a spinning ball while the main menu loads.

#include "platform/core/Scene.h"

namespace korvalo {

void buildLoaderScene(Scene& scene);
void registerLoaderScene();

}  // namespace korvalo
