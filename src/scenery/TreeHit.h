#pragma once
// A tree beside the pitch that rustles and sways when a body enters its zone hard.

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class TreeHit : public Component {
    K_COMPONENT(TreeHit)
    Ref<AudioSource> audioSource;  // own, found at start
    Ref<Animation> anim;           // own, found at start; its default clip plays on a hard hit
    bool animate = true;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
