/*
 * Builds clips of 16-bit values from floats, from ready values or from memory owned elsewhere, and
 * reads them back as floats. Whichever way a clip is made, values_ and count_ end up describing
 * whole frames only, and readers go through these two without asking who holds the memory.
 * findEdges() reads them too, so it runs last, once they are set.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Memory.h"

namespace korvalo {

int16_t AudioClip::toPcm(float value) {
    if (!(value == value)) return 0;  // NaN
    // Clamping comes before the cast, because casting a float outside the 16-bit range is
    // undefined. 1.0 scales to 32768 and is stored as 32767, while -1.0 fits exactly as -32768.
    const float scaled = std::nearbyint(value * kFullScale);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

namespace {
// A value this close to zero (1/256 of full scale) starts or ends a sound without an audible step.
constexpr int kSilentEdge = 128;
}  // namespace

void AudioClip::setGain(float gain) { gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f; }

void AudioClip::findEdges() {
    startsSilent_ = endsSilent_ = true;
    // Every channel of the first and last frame must be near zero. A clip without one whole frame
    // skips the loop and counts as silent at both ends.
    for (size_t c = 0; c < static_cast<size_t>(channels_) && count_ >= static_cast<size_t>(channels_); ++c) {
        startsSilent_ = startsSilent_ && std::abs(values_[c]) <= kSilentEdge;
        endsSilent_ = endsSilent_ && std::abs(values_[count_ - static_cast<size_t>(channels_) + c]) <= kSilentEdge;
    }
}

AudioClip::AudioClip(std::string name, int channels, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)), channels_(std::clamp(channels, 1, 2)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
    // The division drops a partial frame: 5 stereo values give 2 frames, so 4 values are kept.
    frames_ = static_cast<int>(samples.size()) / channels_;
    pcm_.resize(static_cast<size_t>(frames_) * channels_);
    std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(pcm_.size()), pcm_.begin(), toPcm);
    values_ = pcm_.data();
    count_ = pcm_.size();
    findEdges();
}

AudioClip::AudioClip(std::string name, int channels, std::vector<float>&& samples, int sampleRate)
    : name_(std::move(name)), channels_(std::clamp(channels, 1, 2)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
    frames_ = static_cast<int>(samples.size()) / channels_;
    const size_t count = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    // Reserved, not filled: the values' pages come into memory piece by piece as the floats' pages leave it.
    pcm_.reserve(count);
    constexpr size_t kPiece = 64 * 1024;
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kPiece, count - done);
        // Stays within the reserved capacity, so nothing is reallocated and only the new piece is
        // touched.
        pcm_.resize(done + n);
        std::transform(samples.data() + done, samples.data() + done + n, pcm_.data() + done, toPcm);
        done += n;
        // The range covers only floats already converted; the loop moves forward and never reads
        // them again.
        releasePages(samples.data(), samples.data() + done);
    }
    samples = {};
    values_ = pcm_.data();
    count_ = pcm_.size();
    findEdges();
}

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> pcm, int sampleRate)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      pcm_(std::move(pcm)) {
    frames_ = static_cast<int>(pcm_.size()) / channels_;
    pcm_.resize(static_cast<size_t>(frames_) * channels_);
    values_ = pcm_.data();
    count_ = pcm_.size();
    findEdges();
}

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, int channels, std::vector<int16_t> pcm,
                                             int sampleRate) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, std::move(pcm), sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::fromMapped(std::string name, int channels, std::shared_ptr<const void> owner,
                                                const int16_t* values, size_t count, int sampleRate) {
    // The empty vector gives a clip of no frames, whose fields are then pointed at the mapped
    // values. The frame count uses the clip's own channels_, which the constructor has clamped to
    // 1 or 2.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, std::vector<int16_t>{}, sampleRate));
    clip->frames_ = static_cast<int>(count / static_cast<size_t>(clip->channels_));
    clip->owner_ = std::move(owner);
    clip->values_ = values;
    clip->count_ = static_cast<size_t>(clip->frames_) * static_cast<size_t>(clip->channels_);
    clip->findEdges();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::silent(const std::string& name, float seconds, int channels) {
    // At least one frame, even for zero seconds; the default 0.1 s gives 4800.
    int frames = std::max(1, static_cast<int>(seconds * kSampleRate));
    return fromPcm(name, channels, std::vector<int16_t>(static_cast<size_t>(frames) * std::clamp(channels, 1, 2)));
}

bool AudioClip::getData(float* out, int count, int offsetFrames) const {
    if (!out || count < 0) return false;
    const int total = static_cast<int>(count_);
    if (total == 0) {
        std::fill(out, out + count, 0.0f);
        return true;
    }
    // Widened before multiplying, since a large offset times two channels could overflow an int.
    // The remainder keeps the offset's sign: in a stereo clip of 3 frames (6 values), offset -1
    // gives -2, then 4, the start of the last frame.
    int index = static_cast<int>((static_cast<long long>(offsetFrames) * channels_) % total);
    if (index < 0) index += total;
    while (count > 0) {
        // Each run stops at the clip's end and the next starts at 0, so a count longer than the
        // clip repeats it.
        int run = std::min(count, total - index);
        for (int i = 0; i < run; ++i) out[i] = sample(static_cast<size_t>(index + i));
        out += run;
        count -= run;
        index = 0;
    }
    return true;
}

}  // namespace korvalo
