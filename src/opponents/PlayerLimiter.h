#pragma once
// Keeps a computer figure inside its own rectangle of the pitch, in its parent's coordinates. A figure on or
// beyond a limit is set onto it; the velocity is left to the movement law.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/Types.h"

namespace korvalo {

class PlayerLimiter : public Component {
    K_COMPONENT(PlayerLimiter)
    float leftLimit = -1;         // smallest allowed local x
    float rightLimit = 1;         // largest allowed local x
    float bottomLimit = -1;       // smallest allowed local y
    float topLimit = 1;           // largest allowed local y
    Transform* player = nullptr;  // the figure's own transform, taken when the scene starts
    Vec2 playerPos;               // the figure's local position as read this frame

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
