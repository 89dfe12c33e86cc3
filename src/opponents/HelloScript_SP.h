#pragma once
// The single-player pre-match dialogue. The scene starts frozen behind it: the player types a team name,
// picks an open level and a difficulty and the match length, and confirms. The confirm stores the choices,
// builds the LED board's caption, starts the match clock and the music and shows the continue button. After a
// fast restart the dialogue never shows: it confirms itself at once with the stored choices.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class PauseMenuScript;
class Player_Type_Control_Script;
class Timer_SP;

class HelloScript_SP : public Component {
    K_COMPONENT(HelloScript_SP)
    // The player's team name, " -" and the opponent's name; the LED board shows and scrolls it.
    inline static std::string teamNameTextForBoard;

    Ref<Player_Type_Control_Script> ptcs;  // its difficulty slider, music and ambient loop
    Ref<PauseMenuScript> pms;              // its continue button waits behind the dialogue
    Ref<TextInput> teamNameInputField;
    Ref<TextLabel> teamName;         // mirrors the input field's text; the name used on confirm
    Ref<TextLabel> teamsNameBoard;   // the LED board's caption
    Ref<Timer_SP> timer;             // with its match-length slider
    std::vector<Ref<SceneObject>> locks;  // lock icons of levels 1 to 5, in level order
    Ref<SceneObject> HelloCanvas;         // the dialogue
    std::string opponentName;             // the current level's opponent, set on confirm

    // Hides the lock icons of the open levels.
    void CheckLocks();
    // The confirm button's action (false), or a fast restart's (true), which stores nothing.
    void ConfirmData(bool fastRestart);

    // Restores the stored name, or focuses the empty field on a first start; then the fast restart or the
    // dialogue. The match clock must have started before (it loads the stored match length).
    void onStart() override;
};

}  // namespace korvalo
