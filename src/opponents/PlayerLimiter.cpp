#include "opponents/PlayerLimiter.h"

namespace korvalo {

void PlayerLimiter::onStart() { player = &transform(); }

void PlayerLimiter::onFrame() {
    if (!wired(player, "player")) return;
    playerPos = player->localPosition().xy();
    if (playerPos.y <= bottomLimit)
        player->setLocalPosition({player->localPosition().x, bottomLimit, 0});
    else if (playerPos.y >= topLimit)
        player->setLocalPosition({player->localPosition().x, topLimit, 0});
    // The x read before the y fix, the y after it: a figure outside a corner ends on the corner.
    if (playerPos.x <= leftLimit)
        player->setLocalPosition({leftLimit, player->localPosition().y, 0});
    else if (playerPos.x >= rightLimit)
        player->setLocalPosition({rightLimit, player->localPosition().y, 0});
}

}  // namespace korvalo
