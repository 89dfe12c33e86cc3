#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"

namespace korvalo {

namespace {

constexpr int kFractionBits = 32;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / static_cast<float>(uint64_t{1} << kFractionBits);
constexpr float kMaxPitch = 16.0f;

// Adds one output frame of the clip read at a fixed-point position, linearly interpolated, at gain g (a factor
// on the stored 16-bit values).
inline void addFrame(const AudioClip& clip, uint64_t position, bool loop, float g, float* out) {
    const int16_t* data = clip.pcm().data();
    const int count = clip.frames();
    const int index = static_cast<int>(position >> kFractionBits);
    const float fraction = static_cast<float>(position & kFractionMask) * kFractionScale;
    // The frame after the last one is the first when looping, else the last one held.
    const int next = index + 1 < count ? index + 1 : (loop ? 0 : index);
    if (clip.channels() == 2) {
        const float l0 = data[2 * index], r0 = data[2 * index + 1];
        out[0] += g * (l0 + (static_cast<float>(data[2 * next]) - l0) * fraction);
        out[1] += g * (r0 + (static_cast<float>(data[2 * next + 1]) - r0) * fraction);
    } else {
        const float s0 = data[index];
        const float s = g * (s0 + (static_cast<float>(data[next]) - s0) * fraction);
        out[0] += s;
        out[1] += s;
    }
}

// The factor that fades a clip which does not end at silence over its last kFadeFrames frames; 1 before them.
inline float endFade(uint64_t position, uint64_t end) {
    constexpr uint64_t fade = uint64_t{AudioVoice::kFadeFrames} << kFractionBits;
    if (position + fade <= end) return 1.0f;
    return static_cast<float>(end - position) * kFractionScale / static_cast<float>(AudioVoice::kFadeFrames);
}

}  // namespace

AudioVoice::AudioVoice() { Mixer::instance().add(this); }

AudioVoice::~AudioVoice() { Mixer::instance().remove(this); }

void AudioVoice::setClip(ClipPtr clip) {
    ClipPtr previous, release;
    {
        std::lock_guard guard(Mixer::instance().lock());
        if (clip == clip_) return;
        fadeOutLocked(release);
        previous = std::move(clip_);
        clip_ = std::move(clip);
        updateStepLocked();
        const uint64_t end = endLocked();
        if (clip_ && loop_ && end > 0) position_ %= end;
        if (!clip_ || position_ >= end) {
            playing_ = paused_ = false;
            position_ = 0;
        } else if (playing_) {
            startLocked();
        }
    }
    // The old clips may be freed here, outside the lock, so the mixer thread never waits for a deallocation.
}

ClipPtr AudioVoice::clip() const {
    std::lock_guard guard(Mixer::instance().lock());
    return clip_;
}

void AudioVoice::setVolume(float volume) {
    std::lock_guard guard(Mixer::instance().lock());
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioVoice::volume() const {
    std::lock_guard guard(Mixer::instance().lock());
    return volume_;
}

void AudioVoice::setPitch(float pitch) {
    std::lock_guard guard(Mixer::instance().lock());
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
    updateStepLocked();
}

float AudioVoice::pitch() const {
    std::lock_guard guard(Mixer::instance().lock());
    return pitch_;
}

void AudioVoice::setLoop(bool loop) {
    std::lock_guard guard(Mixer::instance().lock());
    loop_ = loop;
}

bool AudioVoice::loop() const {
    std::lock_guard guard(Mixer::instance().lock());
    return loop_;
}

void AudioVoice::play() {
    ClipPtr release;
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_ || clip_->frames() == 0) return;
    fadeOutLocked(release);
    position_ = 0;
    playing_ = true;
    paused_ = false;
    startLocked();
}

void AudioVoice::playPending() {
    ClipPtr previous, release;
    {
        std::lock_guard guard(Mixer::instance().lock());
        fadeOutLocked(release);
        previous = std::move(clip_);
        updateStepLocked();
        position_ = 0;
        playing_ = true;
        paused_ = false;
        startLocked();
    }
}

void AudioVoice::pause() {
    ClipPtr release;
    std::lock_guard guard(Mixer::instance().lock());
    if (!playing_) return;
    fadeOutLocked(release);
    playing_ = false;
    paused_ = true;
}

void AudioVoice::resume() {
    std::lock_guard guard(Mixer::instance().lock());
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    startLocked();
}

void AudioVoice::stop() {
    ClipPtr release;
    std::lock_guard guard(Mixer::instance().lock());
    stopLocked(release);
}

bool AudioVoice::isPlaying() const {
    std::lock_guard guard(Mixer::instance().lock());
    return playing_;
}

bool AudioVoice::isPaused() const {
    std::lock_guard guard(Mixer::instance().lock());
    return paused_;
}

int AudioVoice::timeSamples() const {
    std::lock_guard guard(Mixer::instance().lock());
    return static_cast<int>(position_ >> kFractionBits);
}

void AudioVoice::setTimeSamples(int frame) {
    ClipPtr release;
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_ || clip_->frames() == 0) return;
    fadeOutLocked(release);
    position_ = static_cast<uint64_t>(std::clamp(frame, 0, clip_->frames() - 1)) << kFractionBits;
    if (playing_) startLocked();
}

float AudioVoice::time() const {
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_) return 0.0f;
    return static_cast<float>(position_ >> kFractionBits) / static_cast<float>(clip_->sampleRate());
}

void AudioVoice::stopLocked(ClipPtr& release) {
    fadeOutLocked(release);
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioVoice::fadeOutLocked(ClipPtr& release) {
    // Only a sound heard since it started fades: one started and stopped again between two buffers never
    // sounded, and the tail keeps fading what did.
    if (!playing_ || !clip_ || start_ != Start::Continue || level_ <= 0) return;
    release = std::move(tail_.clip);
    tail_.clip = clip_;
    tail_.position = position_;
    tail_.step = step_;
    tail_.loop = loop_;
    tail_.level = level_;
    tail_.fall = level_ / static_cast<float>(kFadeFrames);
}

void AudioVoice::startLocked() {
    start_ = position_ == 0 && clip_ && clip_->startsSilent() ? Start::AtLevel : Start::FromSilence;
}

void AudioVoice::updateStepLocked() {
    double rate = clip_ ? static_cast<double>(clip_->sampleRate()) / Mixer::kSampleRate : 1.0;
    step_ = static_cast<uint64_t>(std::llround(pitch_ * rate * static_cast<double>(uint64_t{1} << kFractionBits)));
}

uint64_t AudioVoice::endLocked() const {
    return clip_ ? static_cast<uint64_t>(clip_->frames()) << kFractionBits : 0;
}

void AudioVoice::skip(int64_t frames) {
    if (!playing_ || frames <= 0) return;
    const uint64_t end = endLocked();
    position_ += step_ * static_cast<uint64_t>(frames);
    if (!clip_ || position_ < end) return;
    // An empty clip has nothing to loop over: it ends like any other.
    if (loop_ && end > 0) {
        position_ %= end;
    } else {
        playing_ = paused_ = false;
        position_ = 0;
    }
}

void AudioVoice::mixInto(float* stereo, int frames, float gain) {
    if (tail_.level > 0) tail_.mixInto(stereo, frames);
    if (!playing_) return;
    if (!clip_) {
        // Pending: time passes in silence.
        position_ += step_ * static_cast<uint64_t>(frames);
        return;
    }
    const AudioClip& clip = *clip_;
    const float target = gain * clip.gain();
    if (start_ != Start::Continue) {
        level_ = start_ == Start::AtLevel ? target : 0.0f;
        start_ = Start::Continue;
    }
    // A new volume is reached over kFadeFrames, from wherever the level is.
    int gliding = level_ != target ? kFadeFrames : 0;
    const float slope = (target - level_) / static_cast<float>(kFadeFrames);
    const uint64_t end = endLocked();
    const bool fadesAtEnd = !loop_ && !clip.endsSilent();
    // Most buffers neither glide nor reach a faded end: one gain for all of them.
    const bool steady = gliding == 0 && (!fadesAtEnd || position_ + step_ * static_cast<uint64_t>(frames) +
                                                                 (uint64_t{kFadeFrames} << kFractionBits) <= end);
    const float steadyGain = level_ / AudioClip::kFullScale;
    for (int i = 0; i < frames; ++i) {
        float g = steadyGain;
        if (!steady) {
            if (gliding > 0) level_ = --gliding > 0 ? level_ + slope : target;
            g = (fadesAtEnd ? level_ * endFade(position_, end) : level_) / AudioClip::kFullScale;
        }
        addFrame(clip, position_, loop_, g, stereo + 2 * i);
        position_ += step_;
        if (position_ >= end) {
            if (!loop_) {
                // The end is silent, or was faded to it: nothing is left to fade.
                playing_ = paused_ = false;
                position_ = 0;
                return;
            }
            position_ %= end;
        }
    }
}

void AudioVoice::Tail::mixInto(float* stereo, int frames) {
    if (!clip || clip->frames() == 0) {
        level = 0;
        return;
    }
    const uint64_t end = static_cast<uint64_t>(clip->frames()) << kFractionBits;
    const bool fadesAtEnd = !loop && !clip->endsSilent();
    for (int i = 0; i < frames && level > 0; ++i) {
        const float g = (fadesAtEnd ? level * endFade(position, end) : level) / AudioClip::kFullScale;
        addFrame(*clip, position, loop, g, stereo + 2 * i);
        level -= fall;
        position += step;
        if (position >= end) {
            if (!loop) level = 0;
            else position %= end;
        }
    }
    // The clip is let go of by the game's thread, the next time the voice changes, never here.
    if (level < 0) level = 0;
}

}  // namespace korvalo
