#pragma once
// A sound player on a scene object: a clip from the sound library (rendered from assets/audio/<name>.json),
// volume, pitch, loop, play, pause, resume, stop, is-playing and the position in samples.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace korvalo {

class AudioClip;
class AudioVoice;

class AudioSource : public Component {
    K_COMPONENT(AudioSource)
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::string clip;    // recipe name, e.g. "flipper_up"
    float volume = 1;    // 0..1, times the master volume
    float pitch = 1;     // 2 plays twice as fast and an octave up
    bool loop = false;
    bool playOnStart = false;
    bool mute = false;

    // Plays `clip` from its start (rendering it first if it is not ready).
    void play();
    // Plays another clip once over this one without stopping it (short effects).
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    void pause();
    void resume();
    void stop();
    bool isPlaying() const;
    int timeSamples() const;
    void setTimeSamples(int frame);
    // The clip's sample values (interleaved), for effects that follow the sound's loudness.
    std::shared_ptr<const AudioClip> clipData() const;

    void onStart() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void syncVoice() const;
    std::shared_ptr<AudioVoice> voice_;
    std::vector<std::shared_ptr<AudioVoice>> oneShots_;
    std::string loadedClip_;
};

}  // namespace korvalo
