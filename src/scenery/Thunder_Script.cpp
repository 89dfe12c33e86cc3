/*
 * Colours the pitch by how loud a chosen audio source is at its play position. Start finds the
 * tints and the source and allocates the sample buffer; each frame then advances a timer, measures
 * when it is due and applies one of two colours to whichever tint exists. clipLoudness carries the
 * last result through the frames between measurements.
 */
#include "scenery/Thunder_Script.h"

#include <cmath>

#include "opponents/Player_Type_Control_Script.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
// Mean absolute sample value above which the sound counts as thunder.
constexpr float kThunderLoudness = 0.26f;
}  // namespace

void Thunder_Script::onStart() {
    weatherTint = object().getComponent<SpriteRenderer>();
    screenTint = object().getComponent<ScreenTint>();
    if (!audioSource)
        if (Scene* scene = object().scene())
            if (SceneObject* carrier = scene->find(thunderSourceObject))
                audioSource = carrier->getComponent<AudioSource>();
    if (!Player_Type_Control_Script::effectsAllowed) {
        allowed = false;
        if (weatherTint) weatherTint->visible = false;
        if (screenTint) screenTint->color = Color::clear();
        return;
    }
    allowed = true;
    if (weatherTint) weatherTint->visible = true;
    const std::string without = "no audio source on '" + thunderSourceObject + "' to follow; the storm shows rain only";
    wired(audioSource, "audioSource", without.c_str());
    // With no buffer measure() returns at once, clipLoudness stays 0 and the tint stays on
    // justRain.
    if (sampleDataLength > 0) clipSampleData.assign(static_cast<std::size_t>(sampleDataLength), 0.0f);
}

void Thunder_Script::onFrame() {
    if (!allowed) return;
    currentUpdateTime += static_cast<float>(engine().time().deltaTime);
    if (currentUpdateTime >= updateStep) {
        // Starts again from 0 and drops the excess: at 60 frames a second a 0.03 s step measures
        // every second frame.
        currentUpdateTime = 0;
        measure();
    }
    tint(clipLoudness > kThunderLoudness ? thunderMoment : justRain);
}

void Thunder_Script::tint(Color c) const {
    if (weatherTint) weatherTint->color = c;
    if (screenTint) screenTint->color = c;
}

void Thunder_Script::measure() {
    if (clipSampleData.empty()) return;
    // A source that is not playing is silent: rain.
    if (!audioSource || !audioSource->isPlaying()) {
        clipLoudness = 0;
        return;
    }
    std::shared_ptr<const AudioClip> clip = audioSource->clipData();
    if (!clip) {
        clipLoudness = 0;
        return;
    }
    const int count = static_cast<int>(clipSampleData.size());
    // A failed read keeps the previous loudness.
    if (!clip->getData(clipSampleData.data(), count, audioSource->timeSamples())) return;
    float sum = 0;
    // Samples swing about zero, so a plain sum would cancel: 0.3 and -0.3 average 0.3 here, which
    // is above the limit.
    for (float v : clipSampleData) sum += std::fabs(v);
    clipLoudness = sum / static_cast<float>(count);
}

}  // namespace korvalo
