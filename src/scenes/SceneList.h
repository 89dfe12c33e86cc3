#pragma once
// The game's scenes by build index: 0 loader, 1 main menu, 2 single player, 3 two player.

namespace korvalo {

void registerGameScenes();

}  // namespace korvalo
