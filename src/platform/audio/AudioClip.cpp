#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace korvalo {

int16_t AudioClip::toPcm(float value) {
    if (!(value == value)) return 0;  // NaN
    const float scaled = std::nearbyint(value * kFullScale);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

AudioClip::AudioClip(std::string name, int channels, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)), channels_(std::clamp(channels, 1, 2)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
    frames_ = static_cast<int>(samples.size()) / channels_;
    pcm_.resize(static_cast<size_t>(frames_) * channels_);
    std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(pcm_.size()), pcm_.begin(), toPcm);
}

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> pcm, int sampleRate)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      pcm_(std::move(pcm)) {
    frames_ = static_cast<int>(pcm_.size()) / channels_;
    pcm_.resize(static_cast<size_t>(frames_) * channels_);
}

std::shared_ptr<const AudioClip> AudioClip::fromPcm(std::string name, int channels, std::vector<int16_t> pcm,
                                                   int sampleRate) {
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, std::move(pcm), sampleRate));
}

std::shared_ptr<const AudioClip> AudioClip::silent(const std::string& name, float seconds, int channels) {
    int frames = std::max(1, static_cast<int>(seconds * kSampleRate));
    return fromPcm(name, channels, std::vector<int16_t>(static_cast<size_t>(frames) * std::clamp(channels, 1, 2)));
}

bool AudioClip::getData(float* out, int count, int offsetFrames) const {
    if (!out || count < 0) return false;
    const int total = static_cast<int>(pcm_.size());
    if (total == 0) {
        std::fill(out, out + count, 0.0f);
        return true;
    }
    int index = static_cast<int>((static_cast<long long>(offsetFrames) * channels_) % total);
    if (index < 0) index += total;
    while (count > 0) {
        int run = std::min(count, total - index);
        for (int i = 0; i < run; ++i) out[i] = sample(static_cast<size_t>(index + i));
        out += run;
        count -= run;
        index = 0;
    }
    return true;
}

}  // namespace korvalo
