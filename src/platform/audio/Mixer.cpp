#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Log.h"

namespace korvalo {

namespace {

// Above this level the mix bends smoothly towards full scale instead of being cut off.
constexpr float kLimitKnee = 0.75f;

float softLimit(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kLimitKnee) return x;
    // Nothing playing can make one, but a sound card must never be sent a value that is not a number.
    if (!(magnitude == magnitude)) return 0.0f;
    const float headroom = 1.0f - kLimitKnee;
    const float bent = kLimitKnee + headroom * std::tanh((magnitude - kLimitKnee) / headroom);
    return x < 0 ? -bent : bent;
}

}  // namespace

Mixer& Mixer::instance() {
    static Mixer* mixer = new Mixer();
    return *mixer;
}

void Mixer::advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard guard(mutex_);
    pendingFrames_ += seconds * kSampleRate;
    // A frame of 1/60 s is 800 frames; the small allowance keeps float rounding from taking 799 of them.
    const auto whole = static_cast<int64_t>(std::floor(pendingFrames_ + 1e-6));
    if (whole <= 0) return;
    pendingFrames_ = std::max(0.0, pendingFrames_ - static_cast<double>(whole));
    for (AudioVoice* voice : voices_) voice->skip(whole);
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard guard(mutex_);
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float Mixer::masterVolume() const {
    std::lock_guard guard(mutex_);
    return masterVolume_;
}

int Mixer::voiceCount() const {
    std::lock_guard guard(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    {
        std::lock_guard guard(mutex_);
        for (AudioVoice* voice : voices_) voice->mixInto(out, frames, voice->volume_ * masterVolume_);
        for (AudioVoice::Tail& tail : orphans_)
            if (tail.level > 0) tail.mixInto(out, frames);
    }
    for (int i = 0; i < frames * kChannels; ++i) out[i] = softLimit(out[i]);
}

void Mixer::add(AudioVoice* voice) {
    std::lock_guard guard(mutex_);
    voices_.push_back(voice);
}

void Mixer::remove(AudioVoice* voice) {
    // Clips let go of here are freed after the lock, so the mixer thread never waits for a deallocation.
    ClipPtr fadedOut, reused, own;
    std::lock_guard guard(mutex_);
    voice->fadeOutLocked(fadedOut);
    if (voice->tail_.level > 0) {
        auto quietest = std::min_element(orphans_.begin(), orphans_.end(),
                                         [](const auto& a, const auto& b) { return a.level < b.level; });
        reused = std::move(quietest->clip);
        *quietest = std::move(voice->tail_);
    }
    own = std::move(voice->clip_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace korvalo
