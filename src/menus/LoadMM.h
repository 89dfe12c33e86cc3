#pragma once
// The loader scene's component: a ball spins while the main menu loads in the background, and the platform
// switches to the menu once it is ready. Every run starts here, and a match's way back to the menu passes
// through here again.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace korvalo {

class LoadMM : public Component {
    K_COMPONENT(LoadMM)
    Ref<SceneObject> ball;      // the ball picture that spins while loading
    float speed = 6;            // degrees the ball turns clockwise per frame, whatever the frame time
    bool switchEnabled = true;  // always true when the scene starts: the loader always goes on to the menu

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
