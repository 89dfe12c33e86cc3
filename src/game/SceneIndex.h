#pragma once
// The game's scenes by build index, the numbers every scene switch and every scene-keyed rule uses.

namespace korvalo {

inline constexpr int kLoaderScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kSinglePlayerScene = 2;
inline constexpr int kTwoPlayerScene = 3;

}  // namespace korvalo
