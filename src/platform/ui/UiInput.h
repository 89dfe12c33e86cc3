#pragma once
// Pointer and text input for the UI: each press goes to the topmost active widget under the pointer (pictures
// and panels block what is under them), a click is a press and release on the same button, typed text goes to
// the focused text field. A pointer region's release reaches it at least 50 ms of real time after its press, so
// an edge tap that the screen reports as an instant down-up still swings a flipper.

#include <string>
#include <vector>

#include "platform/app/Input.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace korvalo {

class UiInput {
public:
    // Handles this frame's key bindings, pointer events and text in the running scene.
    void dispatch(Scene& scene, const Input& in);
    // The object whose widget a press at this canvas point would reach (nullptr: none).
    SceneObject* targetAt(Scene& scene, Vec2 canvas) const;
    void reset();

    static constexpr double kMinimumHold = 0.05;  // seconds of real time

private:
    struct Held {
        int pointer;
        Ref<SceneObject> target;
        double pressedAt;
        bool releasePending = false;
    };
    // One function per kind of input; dispatch() calls them in this order.
    void typeIntoFocusedField(Scene& scene, const Input& in);
    void pointerPressed(Scene& scene, const PointerEvent& e, double now);
    void pointerMoved(const PointerEvent& e);
    void pointerReleased(Scene& scene, const PointerEvent& e);
    void deliverHeldReleases(double now);  // now: real time in seconds
    std::vector<Held> held_;
};

UiInput& uiInput();

// Every active button whose own label or a child's label, mark-up removed, reads exactly `text`.
std::vector<SceneObject*> buttonsWithText(Scene& scene, const std::string& text);
// Mark-up removed from a label text (a small copy of the renderer's rule for tools).
std::string plainText(const std::string& markup);

}  // namespace korvalo
