#pragma once
// The LED board: a text label that scrolls the two team names from right to left in an endless loop, and
// shows the goal text, standing still, for 2.5 seconds after each goal.

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class LED_board : public Component {
    K_COMPONENT(LED_board)
    bool moveEnabled = true;      // scrolls while true
    float speed = 0;              // canvas units per second of game time; set by the scene
    Ref<TextLabel> teamNameText;  // the label whose text the board shows
    // Width of the board's text in canvas units; 0 keeps the board still.
    inline static float width = 0;
    Ref<UiRect> rt;                 // the board's own rectangle; its anchored position moves
    Vec2 startPoint{68.2f, 7.71f};  // anchored position where each pass begins
    Vec2 goalPoint{30.34f, 7.71f};  // anchored position of the goal text

    // Shows the goal text for 2.5 seconds of game time, then the team names again, scrolling on from there.
    Routine GoalText();
    // Starts GoalText (for the scene's buttons and animation events).
    void GoalTextStarter();

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
