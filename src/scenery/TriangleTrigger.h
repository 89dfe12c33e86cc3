#pragma once
// A triangle marker that flashes its light and sounds at every touch.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class TriangleTrigger : public Component {
    K_COMPONENT(TriangleTrigger)
    Ref<SpriteRenderer> triangleLight;
    Ref<AudioSource> triangleSound;

    // The light for 0.15 s of game time.
    Routine TriangleLightSwitch();

    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
