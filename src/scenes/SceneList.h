#pragma once
// Registers the game's scenes under their build indices (game/SceneIndex.h).

namespace korvalo {

void registerGameScenes();

}  // namespace korvalo
