#pragma once
// A trash can with a cat in it: a body that enters its zone hard is pushed away towards negative x, the can
// tilts to -40 degrees in four steps and rattles (or the cat yowls, one time in three).

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Trash_hit_Cat : public Component {
    K_COMPONENT(Trash_hit_Cat)
    Ref<AudioSource> audioSource;          // own, found at start
    std::vector<std::string> trashSounds;  // two clips; [0] is the rarer one
    Ref<RigidBody> r2d;                    // body of the collider that entered last

    // Tilts the can by -10 degrees a step to -40, `seconds` of game time between steps.
    Routine TrashShake(float seconds);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
