#pragma once
// The end of a two-player match, at a player's third point: the scene freezes, the ambient loop stops (the
// music plays on), the final whistle blows, the end dialogue shows and the cup stands at the winner's edge of
// the screen, upside down for player 1 at the top so that it reads the right way up for them. The dialogue's
// two buttons reload the scene: straight into a new match on the same level ("fast") or through the pre-match
// dialogue (any other id, "ls").
//
// Wiring: the cup's rectangle is anchored at the middle of the canvas.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace korvalo {

class HelloScript_MP;
class PauseMenuScript;

class GameEnded_MP : public Component {
    K_COMPONENT(GameEnded_MP)
    // Canvas units from the middle of the canvas to the cup at the winner's edge (y down on the canvas).
    static constexpr float kCupDistance = 700;

    Ref<HelloScript_MP> helloMP;       // its ambient loop stops at the end
    Ref<PauseMenuScript> pms;          // its continue button hides at the end
    Ref<SceneObject> endGameDialogue;  // hidden until the end
    Ref<AudioSource> threeWhistles;    // the final whistle
    Ref<UiRect> cup;                   // the winner's cup, hidden until the end

    // Ends the match with player `whoWin` (0 at the bottom, 1 at the top) as the winner.
    void GameEND(int whoWin);
    // Bound to the end dialogue's buttons: "fast" restarts on the same level at once, any other id through
    // the pre-match dialogue. Both reload the scene.
    void GameEndedButtons(const std::string& id);

    // Hides the cup and tells the main menu that it will be entered from a match.
    void onStart() override;
};

}  // namespace korvalo
