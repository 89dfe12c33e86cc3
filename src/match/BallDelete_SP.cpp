/*
 * Counts the loss through the match controller and destroys the entrant even without one.
 */
#include "match/BallDelete_SP.h"

#include "match/SP_Script.h"
#include "platform/core/Scene.h"

namespace korvalo {

void BallDelete_SP::onTriggerEnter(Collider& other) {
    if (wired(sp, "sp")) sp->DeleteBall();
    object().scene()->destroy(other.object());
}

}  // namespace korvalo
