#pragma once
// Scenery of the main menu that slides left and starts over: once its local x is below `posX` it jumps back to
// where it started. A strip whose pattern repeats every (start x - posX) loops without a seam.

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace korvalo {

class MM_Anim : public Component {
    K_COMPONENT(MM_Anim)
    float posX = -5;    // local x below which the object jumps back to its start
    float speed = 10;   // leftward speed in local units per second of game time
    Vec3 startPos;      // where the object starts over: its local position at start

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
