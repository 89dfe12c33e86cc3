#pragma once
// The single-player match's panels: the match clock, the pre-match dialogue (team name, level buttons with
// their ticks and locks, difficulty and match-length sliders, menu and confirm) and the end dialogue with its two
// restart buttons, with the components that run them: Timer_SP, GameEnded_SP and HelloScript_SP, started in
// that order after everything the scene built before them.

#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class Player_Type_Control_Script;

// Paths of the buttons that the bot and scripts press.
inline constexpr const char* kPreMatchConfirmPath = "Canvas/HelloCanvas/Panel/Confirm";
inline constexpr const char* kFastRestartPath = "Canvas/EndDialogue/Panel/Fast";
// The clip of the three whistles that end the match.
inline constexpr const char* kFinalWhistleSound = "whistle_final";
// Under the canvas: the pre-match dialogue's card and its menu button, which the pause menu wires.
inline constexpr const char* kPreMatchPanelPath = "HelloCanvas/Panel";
inline constexpr const char* kPreMatchMenuPath = "HelloCanvas/Panel/Menu";

// Builds the panels under `canvas`, on top of everything built so far, and wires them to the level set-up
// and the LED board's caption. The music and the ambient loop wait for the confirm. The pause menu, built
// after them, gives them the continue button.
void buildMatchPanels(Scene& scene, SceneObject& canvas, Player_Type_Control_Script& ptcs,
                      TextLabel& boardCaption);

}  // namespace korvalo
