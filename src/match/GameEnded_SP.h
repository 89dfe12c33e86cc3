#pragma once
// The end of a single-player match: records progress, freezes the scene, silences music and ambience and shows
// the end dialogue with its message. The dialogue's buttons reload the scene: at once with the same choices
// ("fast"), through the pre-match dialogue ("ls"), or, after a win that opened a level, through the
// pre-match dialogue on that new level ("next").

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
    Ref<SceneObject> nextLevelButton;      // shown only when this match opened a level
    Ref<TextLabel> titleText;              // the title and the buttons' labels, in the language of the moment
    Ref<TextLabel> replayText;
    Ref<TextLabel> chooseLevelText;
    Ref<TextLabel> nextLevelText;

    // Called by the match clock when the match is decided.
    void GameEND();
    // Bound to the end dialogue's buttons: "fast" restarts with the same choices, "next" makes the level just
    // opened the current one (when it is open), any other id changes nothing; all but "fast" reload the scene
    // through the pre-match dialogue.
    void GameEndedButtons(const std::string& id);

    // Tells the main menu that it will be entered from a match.
    void onStart() override;
};

}  // namespace korvalo
