/*
 * Gives a tree its random size, lean and picture once at start, then moves it left each frame
 * until it destroys itself. One size factor drives scale, depth and speed together, and the two
 * static indices link separate trees, so that the picture of one start depends on the one before.
 */
#include "scenery/MM_Move.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

int MM_Move::currentTreeID = 0;
int MM_Move::previousTreeID = 0;

void MM_Move::onStart() {
    sr = object().getComponent<SpriteRenderer>();
    Random& random = engine().random();
    scale_SpeedValue = random.range(0.9f, 1.35f);
    // Dividing makes the large trees slow: with speed 0.21 a factor of 1.35 gives about 0.156, a
    // factor of 0.9 about 0.233.
    speed = speed / scale_SpeedValue;

    const int pictures = static_cast<int>(treeSprites.size());
    if (pictures >= 2) {
        // Draws again until the index differs from the last tree's, so two pictures alternate.
        do currentTreeID = random.range(0, pictures);
        while (currentTreeID == previousTreeID);
        if (wired(sr, "sr")) sr->picture = treeSprites[static_cast<std::size_t>(currentTreeID)];
        previousTreeID = currentTreeID;
    } else {
        // No second picture to differ from: drawing again could never end.
        logError("MM_Move on '" + object().path() + "': " + std::to_string(pictures) +
                 " tree pictures, at least 2 are needed; the tree keeps its own picture");
    }

    Vec3 world = transform().position();
    world.z += scale_SpeedValue * 0.02f;
    transform().setPosition(world);
    transform().setEulerAngles({0, 0, random.range(-8.0f, 8.0f)});
    const Vec3 s = transform().localScale();
    transform().setLocalScale({s.x * scale_SpeedValue, s.y * scale_SpeedValue, s.z * scale_SpeedValue});
}

void MM_Move::onFrame() {
    Vec3 world = transform().position();
    world.x -= static_cast<float>(engine().time().deltaTime * speed);
    transform().setPosition(world);
    if (transform().localPosition().x < leftLimit)
        if (Scene* scene = object().scene()) scene->destroy(object());
}

}  // namespace korvalo
