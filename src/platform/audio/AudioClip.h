#pragma once
// A sound held in memory: interleaved float samples (-1..1) at a sample rate, mono or stereo. Clips never change
// once made, so voices, the mixer thread and game code share them through shared_ptr<const AudioClip>.
#include <memory>
#include <string>
#include <vector>

namespace korvalo {

class AudioClip {
public:
    // The rate every clip of the game is made at, and the rate the mixer runs at.
    static constexpr int kSampleRate = 48000;

    // samples: interleaved, channels values per frame (a trailing partial frame is dropped); channels 1 or 2.
    AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate = kSampleRate);

    // A clip of silence, used where a sound could not be made; seconds typical 0.1.
    static std::shared_ptr<const AudioClip> silent(const std::string& name, float seconds = 0.1f, int channels = 1);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Interleaved sample values; samples().size() == frames() * channels().
    const std::vector<float>& samples() const { return samples_; }
    // Number of frames (one value per channel each).
    int frames() const { return frames_; }
    float lengthSeconds() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

    // Copies count interleaved values starting at frame offsetFrames into out. Reading runs on from the end of
    // the clip to its start, as a looping sound would; an empty clip gives zeros. A negative offset counts from the
    // end. Returns false only when count is negative or out is null.
    bool getData(float* out, int count, int offsetFrames) const;

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    int frames_;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace korvalo
