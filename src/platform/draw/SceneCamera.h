#pragma once
// The running scene's camera as components reach it: where it looks, a shake and a flash. One per scene (a
// scene system), so a new scene starts still and unlit. The scene drawer draws the scene through it: the
// shake moves the whole world's picture (the UI stays put), the flash lights the pitch above every picture
// and under the UI. Both run on real time, so a flash fades and a shake dies away while the match is frozen.
//
//     if (SceneCamera* camera = sceneCamera()) camera->flash({1, 1, 1, 0.8f}, 0.25f);  // lightning

#include "platform/core/Scene.h"
#include "platform/core/Types.h"
#include "platform/draw/Camera.h"

namespace korvalo {

class SceneCamera final : public SceneSystem {
  public:
    explicit SceneCamera(Scene&) {}

    // Where the camera looks when nothing shakes it; the default shows the whole pitch.
    Camera camera;

    // Shakes the view by up to `amplitude` world units (0.15 is a hard knock), dying away over `seconds`. A
    // shake replaces the one running unless that one is still the stronger. Zero or negative values do
    // nothing.
    void shake(float amplitude, float seconds);
    // Lights the pitch with `color` at its alpha, fading to nothing over `seconds` (lightning: white at 0.8
    // for a quarter of a second). A new flash replaces the last. Zero or negative seconds do nothing.
    void flash(Color color, float seconds);
    // Stops the shake and the flash at once.
    void settle();

    // The camera as it shows now: `camera` with the shake's offset.
    Camera view() const;
    // The flash's colour now; alpha 0 when there is none.
    Color flashColor() const;

  private:
    float shakeAmplitude_ = 0;
    double shakeStart_ = 0, shakeEnd_ = 0;
    Color flashColor_ = Color::clear();
    double flashStart_ = 0, flashEnd_ = 0;
};

// The running scene's camera (made on first use), or null with no scene running.
SceneCamera* sceneCamera();

}  // namespace korvalo
