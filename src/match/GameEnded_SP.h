#pragma once
// The end of a single-player match: records progress, freezes the scene, silences music and ambience and shows
// the end dialogue with its message. The dialogue's two buttons reload the scene, at once with the same
// choices ("fast") or through the pre-match dialogue (any other id, "ls").

#include <string>

#include "game/Progress.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class PauseMenuScript;
class Player_Type_Control_Script;

// The end dialogue's message for the news in the current language: the string table's "unlocked" or
// "two-player unlocked" text, or "" for none. The table must have been filled (LS::LangSwitch).
std::string endMessage(progress::MatchEndNews news);

class GameEnded_SP : public Component {
    K_COMPONENT(GameEnded_SP)
    Ref<SceneObject> endGameDialogue;      // hidden until the end
    Ref<Player_Type_Control_Script> ptcs;  // its ambient loop and music stop at the end
    Ref<PauseMenuScript> pms;              // its continue button hides at the end
    Ref<TextLabel> endGMsg;                // the dialogue's message: a level or the two-player mode opened

    // Called by the match clock when the match is decided.
    void GameEND();
    // Bound to the end dialogue's buttons: "fast" restarts with the same choices, any other id through the
    // pre-match dialogue. Both reload the scene.
    void GameEndedButtons(const std::string& id);

    // Tells the main menu that it will be entered from a match.
    void onStart() override;
};

}  // namespace korvalo
