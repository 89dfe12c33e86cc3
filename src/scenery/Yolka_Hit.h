#pragma once
// A decorated fir tree whose lights pulse softly all the time and fast for 4 s of game time after a hard hit,
// with a sound. The lights are the second sprite of the tree (the tree itself first, then its children).

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Yolka_Hit : public Component {
    K_COMPONENT(Yolka_Hit)
    Ref<AudioSource> audioSource;   // own, found at start
    Ref<SpriteRenderer> isiqlar;    // the lights, found at start
    Color currentColor;             // given to the lights; only its alpha changes
    float pulseSpeed = 4.5f;        // radians per second of game time; 25 while fast
    float amplitude = 1;            // added to the sine before halving
    float currentAlpha = 0;

    Routine HitCorotine();

    void onStart() override;
    void onFrame() override;
    void onCollisionBegin(const Collision& collision) override;
};

}  // namespace korvalo
