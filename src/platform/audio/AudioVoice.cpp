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

}  // namespace

AudioVoice::AudioVoice() { Mixer::instance().add(this); }

AudioVoice::~AudioVoice() { Mixer::instance().remove(this); }

void AudioVoice::setClip(ClipPtr clip) {
    ClipPtr previous;
    {
        std::lock_guard guard(Mixer::instance().lock());
        if (clip == clip_) return;
        previous = std::move(clip_);
        clip_ = std::move(clip);
        updateStepLocked();
        const uint64_t end = endLocked();
        if (clip_ && loop_ && end > 0) position_ %= end;
        if (!clip_ || position_ >= end) stopLocked();
    }
    // The old clip may be freed here, outside the lock, so the mixer thread never waits for a deallocation.
}

ClipPtr AudioVoice::clip() const {
    std::lock_guard guard(Mixer::instance().lock());
    return clip_;
}

void AudioVoice::setVolume(float volume) {
    std::lock_guard guard(Mixer::instance().lock());
    volume_ = std::clamp(volume, 0.0f, 1.0f);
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
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_ || clip_->frames() == 0) return;
    position_ = 0;
    playing_ = true;
    paused_ = false;
}

void AudioVoice::playPending() {
    ClipPtr previous;
    {
        std::lock_guard guard(Mixer::instance().lock());
        previous = std::move(clip_);
        updateStepLocked();
        position_ = 0;
        playing_ = true;
        paused_ = false;
    }
}

void AudioVoice::pause() {
    std::lock_guard guard(Mixer::instance().lock());
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioVoice::resume() {
    std::lock_guard guard(Mixer::instance().lock());
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
}

void AudioVoice::stop() {
    std::lock_guard guard(Mixer::instance().lock());
    stopLocked();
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
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_ || clip_->frames() == 0) return;
    position_ = static_cast<uint64_t>(std::clamp(frame, 0, clip_->frames() - 1)) << kFractionBits;
}

float AudioVoice::time() const {
    std::lock_guard guard(Mixer::instance().lock());
    if (!clip_) return 0.0f;
    return static_cast<float>(position_ >> kFractionBits) / static_cast<float>(clip_->sampleRate());
}

void AudioVoice::stopLocked() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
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
        stopLocked();
    }
}

void AudioVoice::mixInto(float* stereo, int frames, float gain) {
    if (!playing_) return;
    if (!clip_) {
        // Pending: time passes in silence.
        position_ += step_ * static_cast<uint64_t>(frames);
        return;
    }
    const uint64_t end = endLocked();
    gain /= AudioClip::kFullScale;
    const int16_t* data = clip_->pcm().data();
    const int count = clip_->frames();
    const bool isStereo = clip_->channels() == 2;
    for (int i = 0; i < frames; ++i) {
        const int index = static_cast<int>(position_ >> kFractionBits);
        const float fraction = static_cast<float>(position_ & kFractionMask) * kFractionScale;
        // The frame after the last one is the first when looping, else the last one held.
        const int next = index + 1 < count ? index + 1 : (loop_ ? 0 : index);
        if (isStereo) {
            const float l0 = data[2 * index], r0 = data[2 * index + 1];
            stereo[2 * i] += gain * (l0 + (static_cast<float>(data[2 * next]) - l0) * fraction);
            stereo[2 * i + 1] += gain * (r0 + (static_cast<float>(data[2 * next + 1]) - r0) * fraction);
        } else {
            const float s0 = data[index];
            const float s = gain * (s0 + (static_cast<float>(data[next]) - s0) * fraction);
            stereo[2 * i] += s;
            stereo[2 * i + 1] += s;
        }
        position_ += step_;
        if (position_ >= end) {
            if (!loop_) {
                stopLocked();
                return;
            }
            position_ %= end;
        }
    }
}

}  // namespace korvalo
