#pragma once
// A snowman that turns to watch the ball. A ball that hits it shows the hit picture and holds the snowman in
// its starting pose for 2.5 s of game time, with a sound.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class SnowMan_Hit : public Component {
    K_COMPONENT(SnowMan_Hit)
    std::string normalSprite;          // the usual picture
    std::string hitSprite;             // the picture after a ball hit
    Ref<AudioSource> audioSource;      // own, found at start
    Ref<SpriteRenderer> snowman;       // own, found at start: the sprite whose picture changes
    // The ball to watch, published by the match controllers at every spawn; shared by all snowmen.
    inline static Ref<SceneObject> ballTargetSnowman;
    bool lookingUp = false;            // holding the starting pose after a hit
    Vec3 defRot;                       // Euler angles at start
    Vec3 dir;                          // last vector to the ball
    float angle = 0;                   // last direction to the ball, degrees

    Routine HitCorotine();

    void onStart() override;
    void onCollisionBegin(const Collision& collision) override;
    void onFrame() override;
};

}  // namespace korvalo
