#pragma once
// A sound player on a scene object: a clip from the sound library (rendered from assets/audio/<name>.json),
// volume, pitch, loop, play, pause, resume, stop, is-playing and the position in samples.

#include <future>
#include <memory>
#include <optional>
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

    // Plays `clip` from its start: made first if no one has asked for it yet. A clip that a scene's prefetch is
    // still rendering (long music) does not hold up the frame: the source plays at once in silence and the
    // sound joins, in time, when it is ready. Is-playing, the position and the sample values stay exact: asking
    // for what depends on the clip's length waits for it.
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
    // The clip the source is playing now, which is still the one last played when `clip` has been changed since
    // without a play(); null before the first play().
    std::shared_ptr<const AudioClip> playingClip() const;

    void onStart() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct OneShot {
        std::shared_ptr<AudioVoice> voice;
        float volumeScale = 1;
    };
    // Volume, mute, pitch and loop as the game last wrote them, onto the voice and its one-shots. A frame on which
    // none of them changed sends nothing: a playing sound costs the mixer's lock only when the game changes it.
    void syncVoice() const;
    // Gives the voice its clip once the prefetch has made it; wait: block until then.
    void takePendingClip(bool wait) const;

    std::shared_ptr<AudioVoice> voice_;
    std::vector<OneShot> oneShots_;
    std::string loadedClip_;
    // What syncVoice last sent: the gain (volume, or 0 when muted), the pitch and the loop.
    struct Sent {
        float gain = 0;
        float pitch = 0;
        bool loop = false;
        bool operator==(const Sent&) const = default;
    };
    mutable std::optional<Sent> sent_;  // nothing sent yet, or a voice was made since
    mutable std::shared_future<std::shared_ptr<const AudioClip>> pending_;
};

}  // namespace korvalo
