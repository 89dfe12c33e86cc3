#pragma once
// The two-player match (build index 3): two people face each other across the screen, player 0 at the bottom
// edge and player 1 at the top. The pitch drains at both ends, and the drain behind each pair of flippers is
// that player's goal ("Goal0" at the bottom, "GoalTop" at the top). Four touch quarters and two sets of flipper
// keys, three lives along each player's edge, two training dummies, spawn points and lamps, the cup, the
// pre-match dialogue with a button per level, the end dialogue and the pause menu. What the top player reads
// is turned to face them.

#include "platform/core/Scene.h"
#include "scenes/kit/Builders.h"

namespace korvalo {

// Paths of what the bot, scripts and tests press.
inline constexpr const char* kTwoPlayerConfirmPath = "Canvas/HelloCanvas/Card/Confirm";
inline constexpr const char* kTwoPlayerMenuPath = "Canvas/HelloCanvas/Card/Menu";
inline constexpr const char* kTwoPlayerLevelsPath = "Canvas/HelloCanvas/Card/Levels";
inline constexpr const char* kTwoPlayerFastRestartPath = "Canvas/EndDialogue/Card/Fast";
inline constexpr const char* kTwoPlayerChooseLevelPath = "Canvas/EndDialogue/Card/Levels";

void buildTwoPlayerScene(Scene& scene);
// Every clip the match plays, whichever level is chosen: what its preparation renders.
kit::SceneClips twoPlayerClips();
void registerTwoPlayerScene();

}  // namespace korvalo
