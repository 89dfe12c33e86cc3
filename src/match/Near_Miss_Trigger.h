#pragma once
// A zone that plays the near-miss sound when something passes through it going up the pitch faster than 10
// units per second. A goal stops the sound.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Near_Miss_Trigger : public Component {
    K_COMPONENT(Near_Miss_Trigger)
    Ref<AudioSource> nearMiss;    // the source on this object, taken when the scene starts
    float ballVerticalSpeed = 0;  // vertical velocity of the last body that entered, units per second

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
