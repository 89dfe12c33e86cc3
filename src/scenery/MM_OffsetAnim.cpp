#include "scenery/MM_OffsetAnim.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {

// Within [0, 1): a whole texture width further on shows the same picture.
float wrapped(double offset) {
    double w = offset - std::floor(offset);
    if (w >= 1) w = 0;
    return static_cast<float>(w);
}

}  // namespace

void MM_OffsetAnim::onStart() {
    // Each sprite holds a material of its own, so nothing set here reaches another object's texture.
    renderer_ = object().getComponent<SpriteRenderer>();
    mat = renderer_ ? &renderer_->material : nullptr;
    if (!wired(renderer_, "renderer_", "no sprite to scroll")) return;
    mat->mainTextureOffset.x = wrapped(static_cast<double>(mat->mainTextureOffset.x) + startOffset);
    if (flip) tileX = -tileX;
    mat->mainTextureScale = {tileX, mat->mainTextureScale.y};
    mat->mainTexture = texture;
}

void MM_OffsetAnim::onFrame() {
    mat = renderer_ ? &renderer_->material : nullptr;
    if (!mat) return;
    mat->mainTextureOffset.x =
        wrapped(static_cast<double>(mat->mainTextureOffset.x) + engine().time().deltaTime * speed);
}

}  // namespace korvalo
