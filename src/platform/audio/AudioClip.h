#pragma once
// A sound held in memory: interleaved 16-bit samples at a sample rate, mono or stereo. Sixteen bits are what the
// ear can tell apart and half of what floats take, which keeps a level's music and ambience small. Clips never
// change once made, so voices, the mixer thread and game code share them through shared_ptr<const AudioClip>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvalo {

class AudioClip {
public:
    // The rate every clip of the game is made at, and the rate the mixer runs at.
    static constexpr int kSampleRate = 48000;
    // A stored value of 32768 would be 1.0 (full scale); the largest stored value is 32767.
    static constexpr float kFullScale = 32768.0f;

    // samples: interleaved, channels values per frame, -1..1 (values outside are clipped; a trailing partial
    // frame is dropped); channels 1 or 2.
    AudioClip(std::string name, int channels, const std::vector<float>& samples, int sampleRate = kSampleRate);
    // The same, taking the samples over: they are converted a piece at a time and their memory is given back
    // behind the conversion, so that a long clip never lies in memory whole twice, as floats and as values.
    AudioClip(std::string name, int channels, std::vector<float>&& samples, int sampleRate = kSampleRate);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    // A clip of values already stored as 16 bits (read back from the clip cache).
    static std::shared_ptr<AudioClip> fromPcm(std::string name, int channels, std::vector<int16_t> pcm,
                                                    int sampleRate = kSampleRate);
    // A clip whose values lie in memory that `owner` keeps alive (a cache file mapped into memory, whose pages
    // the system reads as the clip plays and may drop again: a level's music costs only what has been heard).
    static std::shared_ptr<AudioClip> fromMapped(std::string name, int channels, std::shared_ptr<const void> owner,
                                                       const int16_t* values, size_t count,
                                                       int sampleRate = kSampleRate);

    // A clip of silence, used where a sound could not be made; seconds typical 0.1.
    static std::shared_ptr<const AudioClip> silent(const std::string& name, float seconds = 0.1f, int channels = 1);

    // The stored value of a float sample (-1..1): rounded, clipped to the 16-bit range.
    static int16_t toPcm(float value);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Interleaved stored values; pcm().size() == frames() * channels().
    std::span<const int16_t> pcm() const { return {values_, count_}; }
    // Number of interleaved values (frames() * channels()).
    size_t sampleCount() const { return count_; }
    // The level the clip plays at, 0..1, applied as it plays: a quiet bed keeps the full range of its values
    // (what follows a sound's loudness reads those) and still sits under the effects. Typical 1; the ambient
    // loops 0.25.
    float gain() const { return gain_; }
    // Set where the clip is made, before it is shared; values outside 0..1 are clamped, a non-finite one is 1.
    void setGain(float gain);
    // Whether the clip's first or last frame lies within a hair of silence. A clip that does not is faded in or
    // out as it starts or ends, so that it never starts or stops with a click.
    bool startsSilent() const { return startsSilent_; }
    bool endsSilent() const { return endsSilent_; }

    // The interleaved value at index as a float, -1..1.
    float sample(size_t index) const { return static_cast<float>(values_[index]) / kFullScale; }
    // Number of frames (one value per channel each).
    int frames() const { return frames_; }
    float lengthSeconds() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

    // Copies count interleaved values (as floats, -1..1) starting at frame offsetFrames into out. Reading runs on
    // from the end of the clip to its start, as a looping sound would; an empty clip gives zeros. A negative offset
    // counts from the end. Returns false only when count is negative or out is null.
    bool getData(float* out, int count, int offsetFrames) const;

private:
    AudioClip(std::string name, int channels, std::vector<int16_t> pcm, int sampleRate);
    void findEdges();

    std::string name_;
    int channels_;
    int sampleRate_;
    int frames_;
    std::vector<int16_t> pcm_;           // the values, when the clip holds them itself
    std::shared_ptr<const void> owner_;  // or what keeps them where they lie
    const int16_t* values_ = nullptr;
    size_t count_ = 0;
    float gain_ = 1.0f;
    bool startsSilent_ = true;
    bool endsSilent_ = true;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace korvalo
