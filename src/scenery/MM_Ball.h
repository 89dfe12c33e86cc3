#pragma once
// The main menu's ball: it spins clockwise in place and bobs gently, easing towards a new height every
// `randomRate` seconds, as if it rolled along a bumpy lawn while the world slides by.

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace korvalo {

class MM_Ball : public Component {
    K_COMPONENT(MM_Ball)
    float shakeSpeed = 1;       // share of the way to the target covered per second (clamped to all of it a frame)
    Vec3 limitVector;           // current bobbing target, local: (0, random height, current z)
    float rotateSpeed = 170;    // spin in degrees per second, clockwise
    float randomRate = 8;       // seconds of game time between new targets; 0 or less: the first one stays
    float topLimit = -4.3f;     // highest target height (local y)
    float bottomLimit = -4.55f; // lowest target height (local y)

    // A new bobbing target, its height drawn from bottomLimit to topLimit, both included.
    void RandomGenerator();

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
