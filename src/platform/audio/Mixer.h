#pragma once
// The process-wide mixer. An audio device (AudioDevice.h) either pulls buffers from mix() on its own thread,
// every playing voice added up (48 kHz, stereo, float), or, when nothing is heard, calls advance() every frame,
// and voices move on with the frame clock by the same arithmetic, so is-playing and positions behave exactly as
// with sound.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioVoice.h"

namespace korvalo {

class AudioVoice;

class Mixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Frames per device buffer: 512 frames are 10.7 ms at 48 kHz, so a flipper's sound follows the press within
    // a frame or two.
    static constexpr int kBufferFrames = 512;

    // The one mixer of the process; never destroyed, so voices may outlive any scene.
    static Mixer& instance();

    // Moves every playing voice on by seconds of the frame clock (typical 1/60): what a device that plays
    // nothing calls instead of mix(). Fractions of a frame carry over to the next call.
    void advance(double seconds);

    // Factor applied to the whole mix, 0..1; default 1.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Number of voices that exist (playing or not).
    int voiceCount() const;

    // The device callback's work: writes frames of interleaved stereo into out, every playing voice added at its
    // volume and the master volume, peaks above 0.75 softly limited so that loud moments never wrap or crack,
    // and never a value that is not a finite number. Allocates nothing. Public for benchmarks and tests.
    void mix(float* out, int frames);

private:
    friend class AudioVoice;
    Mixer() = default;
    void add(AudioVoice* voice);
    // A voice that goes while it sounds leaves its sound here to fade out.
    void remove(AudioVoice* voice);
    std::mutex& lock() { return mutex_; }

    // Sounds of voices that are gone, fading out; a few at once is all that the fades' 3 ms ever hold.
    static constexpr int kOrphanTails = 8;

    mutable std::mutex mutex_;
    std::vector<AudioVoice*> voices_;
    std::array<AudioVoice::Tail, kOrphanTails> orphans_;
    float masterVolume_ = 1.0f;
    double pendingFrames_ = 0;
};

}  // namespace korvalo
