#pragma once
// The lost-ball zone below the flippers: whatever enters it is a lost ball. The zone must sit where only the
// ball can reach it.

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class SP_Script;

class BallDelete_SP : public Component {
    K_COMPONENT(BallDelete_SP)
    Ref<SP_Script> sp;  // the match controller

    // Reports the lost ball, then destroys what entered.
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
