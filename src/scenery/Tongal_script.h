#pragma once
// A bonfire: the flame is a loop of pictures, each shown for `flameSpeed` seconds of game time.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo {

class Tongal_script : public Component {
    K_COMPONENT(Tongal_script)
    std::vector<std::string> tongal;  // the flame's pictures, in order
    float flameSpeed = 0.12f;         // seconds of game time a picture
    Ref<SpriteRenderer> sr;           // own, found at start
    bool wait = false;                // a flame cycle is running

    // One cycle through the pictures.
    Routine TongalSprite();

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
