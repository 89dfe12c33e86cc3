#include "scenery/MM_Ball.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void MM_Ball::onStart() {
    RandomGenerator();
    invokeRepeating([this] { RandomGenerator(); }, 0, randomRate > 0 ? randomRate : 0);
}

void MM_Ball::RandomGenerator() {
    const float y = engine().random().range(bottomLimit, topLimit);
    limitVector = {0, y, transform().localPosition().z};
}

void MM_Ball::onFrame() {
    const double dt = engine().time().deltaTime;
    const float t = static_cast<float>(std::clamp(shakeSpeed * dt, 0.0, 1.0));
    const Vec3 p = transform().localPosition();
    transform().setLocalPosition(
        {p.x + (limitVector.x - p.x) * t, p.y + (limitVector.y - p.y) * t, p.z + (limitVector.z - p.z) * t});
    // The angle is kept within one turn: hours of spinning in the hidden-menu mode turn as evenly as the first
    // minute, where an unbounded float would step in quarter degrees after an hour.
    Vec3 e = transform().localEulerAngles();
    e.z = static_cast<float>(std::fmod(static_cast<double>(e.z) - rotateSpeed * dt, 360.0));
    transform().setLocalEulerAngles(e);
}

}  // namespace korvalo
