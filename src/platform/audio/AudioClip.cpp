#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace korvalo {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      samples_(std::move(samples)) {
    frames_ = static_cast<int>(samples_.size()) / channels_;
    samples_.resize(static_cast<size_t>(frames_) * channels_);
}

std::shared_ptr<const AudioClip> AudioClip::silent(const std::string& name, float seconds, int channels) {
    int frames = std::max(1, static_cast<int>(seconds * kSampleRate));
    return std::make_shared<const AudioClip>(name, channels,
                                             std::vector<float>(static_cast<size_t>(frames) * std::clamp(channels, 1, 2)));
}

bool AudioClip::getData(float* out, int count, int offsetFrames) const {
    if (!out || count < 0) return false;
    const int total = static_cast<int>(samples_.size());
    if (total == 0) {
        std::fill(out, out + count, 0.0f);
        return true;
    }
    int index = static_cast<int>((static_cast<long long>(offsetFrames) * channels_) % total);
    if (index < 0) index += total;
    while (count > 0) {
        int run = std::min(count, total - index);
        std::copy_n(samples_.data() + index, run, out);
        out += run;
        count -= run;
        index = 0;
    }
    return true;
}

}  // namespace korvalo
