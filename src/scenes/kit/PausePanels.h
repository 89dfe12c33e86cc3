#pragma once
// The menu of a match scene: the pause button in the top-right corner, the pause menu with its developer
// controls, the options panel and the confirmation dialogue, with the PauseMenuScript that runs them and the
// frame-time overlay beside it. Built after the match's own panels, so that they lie on top of them.

#include "platform/core/Scene.h"

namespace korvalo {

class PauseMenuScript;
class Player_Type_Control_Script;
class SP_Script;

// Paths under the canvas of what the bot, scripts and tests press.
inline constexpr const char* kPauseButtonPath = "Canvas/PauseButton";
inline constexpr const char* kPauseMenuPath = "PauseMenu";
// Where the pause button sits, from the canvas's centre: the pitch's bottom-right corner outside the walls.
inline constexpr Vec2 kPauseButtonOffset{420, 785};

// The menu every match scene shares, without its scene's wiring: the pause button, the pause menu, the
// options panel and the dialogue under `canvas`, and the object "PauseMenuScript" with the menu component
// and the frame-time overlay. `continueButton` is the button the match waits on.
PauseMenuScript& buildPauseMenu(Scene& scene, SceneObject& canvas, SceneObject& continueButton);

// Builds the menu of the single-player scene under `canvas` and wires it to the match controller's continue
// button, the level set-up and the pre-match and end dialogues built before it. The match music plays from
// an object tagged "music", which the sound slider leaves to the music slider.
PauseMenuScript& buildSinglePlayerPauseMenu(Scene& scene, SceneObject& canvas, SP_Script& sp,
                                            Player_Type_Control_Script& ptcs);

}  // namespace korvalo
