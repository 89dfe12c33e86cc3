#pragma once
// One playing sound: the object an audio source drives. A voice plays its clip at a volume and a pitch, once or
// looping, and can be paused and resumed where it stopped. Voices belong to whoever made them (shared_ptr); each
// registers itself with the process-wide mixer while it exists, and every call is safe against the mixer thread.
// Nothing a voice does clicks: a sound that stops, pauses, restarts, jumps or changes clip fades out over
// kFadeFrames while the new one fades in, volume changes glide over as long, and a clip that does not start
// or end at silence is faded in or out there. The calls take effect at once (is-playing, the position); only
// what is heard lags by the fade.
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

    // Output frames over which a voice fades in, out or to a new volume: 3 ms at 48 kHz, too short to hear as a
    // fade, long enough that no step is heard as a click.
    static constexpr int kFadeFrames = 144;

    // The clip to play; null plays nothing. Changing the clip keeps the voice playing from the same frame (a
    // position past the new clip's end wraps round when looping, else ends it, as reaching the end would); setting
    // the same clip changes nothing.
    void setClip(ClipPtr clip);
    ClipPtr clip() const;

    // Loudness factor 0..1 (values outside are clamped, a non-finite one is 0); 1 plays the clip at its gain.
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

    // The sound a voice was making when it stopped, paused, restarted, jumped or changed clip: it plays on from
    // there, fading to silence over kFadeFrames.
    struct Tail {
        ClipPtr clip;
        uint64_t position = 0;
        uint64_t step = 0;
        bool loop = false;
        float level = 0;  // gain now; 0 once faded out
        float fall = 0;   // less gain each frame
        // Adds the fading sound to frames of stereo output.
        void mixInto(float* stereo, int frames);
    };
    // How the next buffer starts the sound: where it left off, or a fresh start at full level (a clip that
    // starts at silence, from its start) or from silence (anywhere else).
    enum class Start { Continue, AtLevel, FromSilence };

    // Mixer side, called with the mixer's lock held. mixInto adds frames of stereo output, the voice's sound at
    // the given gain and its fading tail, and moves on; skip moves on by the same arithmetic without producing
    // sound (runs without a device).
    void mixInto(float* stereo, int frames, float gain);
    void skip(int64_t frames);
    // Stops at once (the sound fades out in the tail).
    void stopLocked(ClipPtr& release);
    // Hands what is heard now to the tail, to fade out; the tail's old clip goes to release, to be freed
    // outside the lock.
    void fadeOutLocked(ClipPtr& release);
    // The sound starts afresh at the position (or joins there): from silence unless it is the clip's silent
    // start.
    void startLocked();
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
    // What is heard, mixer side: the gain the sound plays at now (gliding to volume x master x clip gain) and
    // the sound fading out.
    float level_ = 0;
    Start start_ = Start::AtLevel;
    Tail tail_;
};

using VoicePtr = std::shared_ptr<AudioVoice>;

}  // namespace korvalo
