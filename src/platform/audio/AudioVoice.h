#pragma once
// One playing sound: the object an audio source drives. A voice plays its clip at a volume and a pitch, once or
// looping, and can be paused and resumed where it stopped. Voices belong to whoever made them (shared_ptr); each
// registers itself with the process-wide mixer while it exists, and every call is safe against the mixer thread.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace korvalo {

class Mixer;

class AudioVoice {
public:
    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    static std::shared_ptr<AudioVoice> create() { return std::make_shared<AudioVoice>(); }

    // The clip to play; null plays nothing. Changing the clip keeps the voice playing from the same frame (a
    // position past the new clip's end wraps round when looping, else ends it, as reaching the end would); setting
    // the same clip changes nothing.
    void setClip(ClipPtr clip);
    ClipPtr clip() const;

    // Loudness factor 0..1 (values outside are clamped); 1 plays the clip as stored.
    void setVolume(float volume);
    float volume() const;

    // Playback speed factor, 0..16: 2 plays an octave higher in half the time, 0.5 an octave lower in twice the
    // time. Resampled with linear interpolation. Negative values count as 0 (the voice holds still).
    void setPitch(float pitch);
    float pitch() const;

    // A looping voice runs on from its clip's end to its start until stopped.
    void setLoop(bool loop);
    bool loop() const;

    // Starts from the clip's first frame (also when already playing or paused). Without a clip nothing happens.
    void play();
    // Starts from the first frame before the clip exists (it is still being rendered): the voice counts as
    // playing and its position moves on in silence, so the clip given later to setClip() joins exactly where it
    // would have been had it been there from the start.
    void playPending();
    // Holds the voice where it is; resume() continues from there. Does nothing unless playing.
    void pause();
    // Continues a paused voice from the frame where it was paused. Does nothing unless paused.
    void resume();
    // Ends playback and rewinds to the first frame; a later resume() does nothing.
    void stop();

    // True from play() or resume() until pause(), stop() or the end of a clip that does not loop.
    bool isPlaying() const;
    bool isPaused() const;

    // Playback position in frames of the clip (0 .. frames - 1); 0 when stopped. While the clip is pending, the
    // frames played so far.
    int timeSamples() const;
    // Moves the playback position; clamped to the clip. Keeps playing or paused as before.
    void setTimeSamples(int frame);
    // Playback position in seconds of the clip.
    float time() const;

private:
    friend class Mixer;

    // Mixer side, called with the mixer's lock held. mixInto adds frames of stereo output at the given gain and
    // moves on; skip moves on by the same arithmetic without producing sound (runs without a device).
    void mixInto(float* stereo, int frames, float gain);
    void skip(int64_t frames);
    void stopLocked();
    void updateStepLocked();
    uint64_t endLocked() const;

    ClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    // Position and step per output frame in frames of the clip, fixed point with 32 fraction bits, so that a
    // run with a device and a headless run that skips whole frames reach exactly the same position.
    uint64_t position_ = 0;
    uint64_t step_ = uint64_t{1} << 32;
};

using VoicePtr = std::shared_ptr<AudioVoice>;

}  // namespace korvalo
