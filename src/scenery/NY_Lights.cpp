/*
 * Turns the game clock into a ping-pong value each frame and clips it to 0 to 1 to blend from the
 * faded colour to opaque white. Nothing accumulates between frames, so lights with equal settings
 * agree.
 */
#include "scenery/NY_Lights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void NY_Lights::onStart() {
    sr = object().getComponent<SpriteRenderer>();
    currentColor = clearWhite = Color{1, 1, 1, 0};
    if (length <= 0)
        logError("NY_Lights on '" + object().path() + "': length " + std::to_string(length) +
                 " must be above 0; the light is left as it is");
}

void NY_Lights::onFrame() {
    if (!wired(sr, "sr") || length <= 0) return;
    // Read in double precision, so that hours of play fade as evenly as the first minute.
    double u = engine().time().gameTime * speed;
    double period = 2.0 * length;
    double m = std::fmod(u, period);
    // fmod keeps the sign of its first operand, so a negative speed needs this shift.
    if (m < 0) m += period;
    // With length 1.5 and speed 0.5, at 5 s u and m are 2.5, p is 1.5 - 1 = 0.5 and the light is
    // half lit.
    double p = length - std::fabs(m - length);
    float lit = static_cast<float>(std::clamp(p, 0.0, 1.0));
    currentColor = {clearWhite.r + (1 - clearWhite.r) * lit, clearWhite.g + (1 - clearWhite.g) * lit,
                    clearWhite.b + (1 - clearWhite.b) * lit, clearWhite.a + (1 - clearWhite.a) * lit};
    sr->color = currentColor;
}

}  // namespace korvalo
