#pragma once
// The process-wide mixer. With a sound device, SDL's audio thread calls back for each buffer and the mixer adds up
// every playing voice (48 kHz, stereo, float). Without one (headless runs, or no device could be opened and not
// even SDL's dummy driver started) the frame loop calls advance() every frame, and voices move on with the
// simulated clock by the same arithmetic, so is-playing and positions behave exactly as with sound.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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

    // headless: open no device. Otherwise opens the default device; when that fails, SDL's dummy driver runs the
    // mix silently in real time and one info line says so. SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE writes
    // the mix as raw float32 stereo. Returns true when a device (real or dummy) is running. Opening again closes
    // the previous device first; voices keep their state.
    bool open(bool headless);
    void close();

    // True while SDL's audio thread moves the voices (a real, disk or dummy device).
    bool hasDevice() const;
    // True when nothing is heard: headless, dummy driver or no device.
    bool isSilent() const;
    // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy"), empty without a device.
    std::string driverName() const;

    // Moves every playing voice on by seconds of the frame clock (typical 1/60) when no device does it; with a
    // device, does nothing. Fractions of a frame carry over to the next call.
    void advance(double seconds);

    // Factor applied to the whole mix, 0..1; default 1.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Number of voices that exist (playing or not).
    int voiceCount() const;

    // The device callback's work: writes frames of interleaved stereo into out, every playing voice added at its
    // volume and the master volume, peaks above 0.75 softly limited so that loud moments never wrap or crack.
    // Allocates nothing. Public for benchmarks and tests.
    void mix(float* out, int frames);

private:
    friend class AudioVoice;
    Mixer() = default;
    void add(AudioVoice* voice);
    void remove(AudioVoice* voice);
    std::mutex& lock() { return mutex_; }

    mutable std::mutex mutex_;
    std::vector<AudioVoice*> voices_;
    float masterVolume_ = 1.0f;
    double pendingFrames_ = 0;

    uint32_t device_ = 0;
    bool headless_ = true;
    bool dummy_ = false;
    // Whether this mixer started SDL's audio subsystem itself (SDL_AudioInit, quit with SDL_AudioQuit) or went
    // through SDL_InitSubSystem.
    bool audioInitDirect_ = false;
    bool subsystemStarted_ = false;
};

}  // namespace korvalo
