#pragma once
// A tree of the main menu's backdrop that drifts left until it passes `leftLimit` and removes itself. Each tree
// takes a size from 0.9 to 1.35 (larger ones drift more slowly and sit further back), leans a little, and shows
// another picture than the tree before it. A spawner (Generator) makes the copies.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo {

class MM_Move : public Component {
    K_COMPONENT(MM_Move)
    std::vector<std::string> treeSprites;  // the tree pictures, at least two; fewer: the picture is left as it is
    // Picture indices of the newest tree and of the one before, kept for the whole run of the game (a return to
    // the main menu carries on the sequence).
    static int currentTreeID;
    static int previousTreeID;
    float speed = 0.21f;          // leftward world units per second, divided by the size factor at start
    float leftLimit = -9;         // local x below which the tree removes itself
    float scale_SpeedValue = 1;   // the tree's size factor, drawn at start from 0.9 to 1.35
    Ref<SpriteRenderer> sr;       // own, found at start

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
