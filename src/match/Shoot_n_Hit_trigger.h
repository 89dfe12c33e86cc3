#pragma once
// A computer figure's kick zone. A normal ball that touches it is kicked back down the pitch, towards the
// flippers, with a random force; a turbo ball cannot be kicked: it only loses speed, and the figure cries
// out. On the level whose figures kick with the impulse shot, the kick has its own sound and animation.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Player_Type_Control_Script;

class Shoot_n_Hit_trigger : public Component {
    K_COMPONENT(Shoot_n_Hit_trigger)
    // Bound of the vertical kick force: the ball is driven down with at least 80 and less than this.
    inline static std::int32_t opponentMaxShootPower = 0;
    // Upper bound of the divisor of a turbo ball's velocity (the lower bound is 1.05).
    inline static float speedDecrase = 1.2f;
    // The figures kick with the impulse shot.
    inline static bool impulseShootEnableBool = false;

    Ref<Player_Type_Control_Script> ptcs;  // found on "PLAYERS" when the scene starts
    Ref<Animator> impulsAnim;             // the figure's animator; "im" plays the impulse shot
    Ref<AudioSource> soundSource;         // shared by every figure
    std::vector<std::string> kickSounds;  // at least two
    std::vector<std::string> ouchSounds;  // at least two
    std::string impulseSound;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
