#pragma once
// A thunderstorm over the pitch: a full-pitch tint that shows rain, and lightning while the sound that carries
// the thunder is loud. It measures the mean loudness of what that source plays every `updateStep` seconds of
// game time. With effects off the tint is hidden for the whole match.
//
// The thunder is in the level's ambience (the scene object "Ambience"), not in the music on "Main Camera":
// the music stays on the music volume and the ambience on the sound volume.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/draw/ScreenTint.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo {

class Thunder_Script : public Component {
    K_COMPONENT(Thunder_Script)
    Ref<AudioSource> audioSource;      // the source that carries the thunder; found at start when not wired
    Ref<SpriteRenderer> weatherTint;   // own sprite, found at start
    // Or the flat full-pitch colour on its own object, found at start: the same tint for a fraction of the
    // cost in software.
    Ref<ScreenTint> screenTint;
    Color thunderMoment;               // tint while the sound is loud
    Color justRain;                    // tint otherwise
    float updateStep = 0.03f;          // seconds of game time between measurements
    int sampleDataLength = 512;        // values read per measurement; 0 or less: none are taken
    float currentUpdateTime = 0;
    float clipLoudness = 0;            // mean absolute sample value of the last measurement
    std::vector<float> clipSampleData; // allocated once at start
    bool allowed = false;              // the tint runs; from the effects flag at start
    // The scene object whose audio source carries the thunder, when the source is not wired.
    std::string thunderSourceObject = "Ambience";

    void onStart() override;
    void onFrame() override;

  private:
    void measure();
    void tint(Color c) const;
};

}  // namespace korvalo
