#pragma once
// The goal at the top of the pitch, on the scene object "DOOR". Every entry into its trigger zone is a goal
// for the player: a cheer, the goal indicator green for 2.5 seconds, one more goal and the goal text on the
// LED board. The ball stays in play and time runs on. The zone must be reachable only by the ball.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class LED_board;

class GoalTrigger_SP : public Component {
    K_COMPONENT(GoalTrigger_SP)
    Ref<UiImage> goalIndicator;           // the same image as the match controller's
    Ref<AudioSource> goalSound;           // the source on this object, taken when the scene starts
    std::vector<std::string> goalSounds;  // cheers: [0], [1] ordinary goals, [2] a goal at level scores
    Ref<AudioSource> nearMissSound;       // stopped by a goal
    Ref<LED_board> ledBoard;
    Color goalColor;  // translucent green, set when the scene starts

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    Routine goal();
};

}  // namespace korvalo
