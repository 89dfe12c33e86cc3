#pragma once
// A glow sprite that fades in, holds and fades out for ever, on the game clock: every light of a scene fades in
// step. With the defaults a cycle is 6 s: 2 s in, 2 s fully lit, 2 s out.

#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo {

class NY_Lights : public Component {
    K_COMPONENT(NY_Lights)
    float length = 1.5f;          // top of the ping-pong range; 0 or less: the light is left as it is
    float speed = 0.5f;           // rate of the ping-pong value per second of game time
    Ref<SpriteRenderer> sr;       // own, found at start
    Color currentColor{1, 1, 1, 0};
    Color clearWhite{1, 1, 1, 0}; // the faded-out end

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
