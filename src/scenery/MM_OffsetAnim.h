#pragma once
// A texture of the main menu's backdrop that scrolls sideways on its own sprite: the crowd of the stand, the
// mown stripes of the lawn. The offset is kept within one texture width, which draws the same picture, so
// that hours in the hidden-menu mode scroll as smoothly as the first minute.

#include <string>

#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo {

class MM_OffsetAnim : public Component {
    K_COMPONENT(MM_OffsetAnim)
    float speed = 10;          // scroll rate along x in texture widths per second of game time
    float startOffset = 0;     // added once to the texture's x offset at start
    float tileX = 1;           // horizontal texture scale (repeats across the sprite)
    bool flip = false;         // mirror the texture horizontally (negates tileX at start)
    Material* mat = nullptr;   // this object's own material (its sprite's), found at start and every frame
    std::string texture;       // the picture to scroll, under assets/art

    void onStart() override;
    void onFrame() override;

private:
    Ref<SpriteRenderer> renderer_;
};

}  // namespace korvalo
