#pragma once
// The coach beside the pitch: the head follows the ball while it is low on the pitch and looks straight ahead
// when it is high; a ball that reaches the coach's zone is thrown back down into play while the coach shouts
// and waves.

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class TrainerLookAt : public Component {
    K_COMPONENT(TrainerLookAt)
    // The ball in play, published by the match controllers at every spawn; empty once it is destroyed.
    inline static Ref<SceneObject> ballTargetTrainer;

    bool look = true;                       // the head follows the ball
    Ref<SceneObject> head;                  // turned by its world rotation
    Ref<SceneObject> hand;                  // carries the waving animation
    Ref<Animation> handAnim;                // taken from hand when the scene starts
    Ref<AudioSource> audioSource;           // the coach's own, taken when the scene starts
    std::vector<std::string> trainerVoices; // shouts; two are drawn from

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
