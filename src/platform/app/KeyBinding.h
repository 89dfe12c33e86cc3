#pragma once
// A key bound to actions, as the scene wires it: the flipper keys send the same actions as the touch halves.
// Presses and releases reach it in the input step of the frame, before the physics steps, so a key press
// moves a flipper in the same frame. As with touch regions, a release comes at least 50 ms of real time after
// its press, so a tap of a key still swings the flipper up and back.

#include <functional>

#include "platform/app/Input.h"
#include "platform/core/Component.h"

namespace korvalo {

class Scene;

class KeyBinding : public Component {
    K_COMPONENT(KeyBinding)
    Key key = Key::FlipperLeft;
    std::function<void()> onPress;
    std::function<void()> onRelease;

private:
    friend void dispatchKeyBindings(Scene& scene, const Input& in);
    double pressedAt_ = 0;
    bool releasePending_ = false;
};

// Calls the bindings of every key pressed or released this frame, in scene order.
void dispatchKeyBindings(Scene& scene, const Input& in);

}  // namespace korvalo
