#include "platform/draw/SceneCamera.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace korvalo {
namespace {

double now() { return engine().time().realTime; }

// How much of an effect is left at `t`, from 1 at its start to 0 at its end.
float remaining(double t, double start, double end) {
    if (!(end > start) || t >= end) return 0;
    return static_cast<float>((end - t) / (end - start));
}

}  // namespace

void SceneCamera::shake(float amplitude, float seconds) {
    if (!(amplitude > 0) || !(seconds > 0)) return;
    const double t = now();
    if (shakeAmplitude_ * remaining(t, shakeStart_, shakeEnd_) > amplitude) return;
    shakeAmplitude_ = amplitude;
    shakeStart_ = t;
    shakeEnd_ = t + seconds;
}

void SceneCamera::flash(Color color, float seconds) {
    if (!(seconds > 0)) return;
    flashColor_ = color;
    flashStart_ = now();
    flashEnd_ = flashStart_ + seconds;
}

void SceneCamera::settle() {
    shakeEnd_ = shakeStart_;
    flashEnd_ = flashStart_;
}

Camera SceneCamera::view() const {
    Camera shown = camera;
    const double t = now();
    const float left = remaining(t, shakeStart_, shakeEnd_);
    if (left <= 0) return shown;
    // Two unrelated frequencies about 20 Hz: the view jumps about within the amplitude, not along a line, and
    // the same moment of a shake always shows the same offset (replays and screenshots agree).
    const double since = t - shakeStart_;
    const float reach = shakeAmplitude_ * left;
    shown.centre = shown.centre + Vec2{reach * static_cast<float>(std::sin(since * 131.0)),
                                       reach * static_cast<float>(std::cos(since * 113.0))};
    return shown;
}

Color SceneCamera::flashColor() const {
    Color c = flashColor_;
    c.a *= remaining(now(), flashStart_, flashEnd_);
    return c;
}

SceneCamera* sceneCamera() {
    Scene* scene = engine().scene();
    return scene ? &scene->system<SceneCamera>() : nullptr;
}

}  // namespace korvalo
