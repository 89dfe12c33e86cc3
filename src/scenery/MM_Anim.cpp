/*
 * Slides an object left by frame time times speed, and past posX restores the whole stored
 * position, y and z included.
 */
#include "scenery/MM_Anim.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void MM_Anim::onStart() { startPos = transform().localPosition(); }

void MM_Anim::onFrame() {
    Vec3 p = transform().localPosition();
    p.x -= static_cast<float>(engine().time().deltaTime * speed);
    if (p.x < posX) p = startPos;
    transform().setLocalPosition(p);
}

}  // namespace korvalo
