// Voices in a headless run: the frame loop's advance() moves them exactly as the device callback would.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioVoice.h"
#include "platform/audio/Mixer.h"

using namespace korvalo;

namespace {

constexpr double kFrame = 1.0 / 60.0;  // one frame of the headless loop: 800 frames of audio

// A mono clip whose sample i holds i / frames: the value read back tells the position it came from.
ClipPtr rampClip(int frames) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
    return std::make_shared<const AudioClip>("ramp", 1, std::move(samples));
}

ClipPtr constantClip(int frames, float value, int channels = 1) {
    return std::make_shared<const AudioClip>("constant", channels,
                                             std::vector<float>(static_cast<size_t>(frames * channels), value));
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mixer::instance().setMasterVolume(1.0f);
    }

    // Frames of the headless loop until the voice stops; -1 if it still plays after limit frames.
    static int framesUntilStopped(AudioVoice& voice, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            Mixer::instance().advance(kFrame);
            if (!voice.isPlaying()) return frame;
        }
        return -1;
    }
};

TEST_F(AudioMixerTest, PitchScalesHowLongAOneSecondClipPlays) {
    struct Case {
        float pitch;
        int frames;  // frames of 1/60 s until the clip of one second has ended
    };
    for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{1.5f, 40}, Case{0.9f, 67}}) {
        AudioVoice voice;
        voice.setClip(constantClip(AudioClip::kSampleRate, 0.1f));
        voice.setPitch(c.pitch);
        voice.play();
        EXPECT_EQ(framesUntilStopped(voice), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(voice.timeSamples(), 0) << "a voice that ran to its end is rewound";
    }
}

TEST_F(AudioMixerTest, PausedVoiceHoldsItsPositionAndResumesThere) {
    AudioVoice voice;
    voice.setClip(constantClip(AudioClip::kSampleRate, 0.1f));
    voice.play();
    for (int i = 0; i < 10; ++i) Mixer::instance().advance(kFrame);
    EXPECT_EQ(voice.timeSamples(), 8000);

    voice.pause();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(voice.isPaused());
    for (int i = 0; i < 20; ++i) Mixer::instance().advance(kFrame);
    EXPECT_EQ(voice.timeSamples(), 8000);

    voice.resume();
    EXPECT_TRUE(voice.isPlaying());
    for (int i = 0; i < 5; ++i) Mixer::instance().advance(kFrame);
    EXPECT_EQ(voice.timeSamples(), 12000);
    // The rest of the clip: 36000 frames are 45 frames of the loop.
    EXPECT_EQ(framesUntilStopped(voice), 45);
}

TEST_F(AudioMixerTest, ResumeAfterStopOrWithoutPauseDoesNothing) {
    AudioVoice voice;
    voice.setClip(constantClip(AudioClip::kSampleRate, 0.1f));
    voice.resume();
    EXPECT_FALSE(voice.isPlaying()) << "never played";

    voice.play();
    Mixer::instance().advance(kFrame);
    voice.stop();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 0);
    voice.resume();
    EXPECT_FALSE(voice.isPlaying()) << "stopped, not paused";

    voice.play();
    voice.pause();
    voice.play();
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_FALSE(voice.isPaused()) << "play starts afresh from a pause";
    EXPECT_EQ(voice.timeSamples(), 0);
}

TEST_F(AudioMixerTest, LoopingVoiceWrapsAtTheClipEnd) {
    struct Case {
        float pitch;
        int expectedPosition;  // after 2500 output frames of a 1000-frame clip
    };
    for (Case c : {Case{1.0f, 500}, Case{1.5f, 750}, Case{0.5f, 250}}) {
        AudioVoice voice;
        voice.setClip(constantClip(1000, 0.1f));
        voice.setLoop(true);
        voice.setPitch(c.pitch);
        voice.play();
        Mixer::instance().advance(2500.0 / AudioClip::kSampleRate);
        EXPECT_TRUE(voice.isPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(voice.timeSamples(), c.expectedPosition) << "pitch " << c.pitch;
    }
}

TEST_F(AudioMixerTest, CallbackMixingAndHeadlessAdvanceReachTheSamePosition) {
    // An awkward pitch and buffer count: both paths must use one arithmetic, not each its own rounding.
    AudioVoice voice;
    voice.setClip(rampClip(3 * AudioClip::kSampleRate));
    voice.setPitch(1.37f);
    voice.setLoop(true);
    std::vector<float> buffer(Mixer::kBufferFrames * Mixer::kChannels);

    voice.play();
    for (int i = 0; i < 173; ++i) Mixer::instance().mix(buffer.data(), Mixer::kBufferFrames);
    const int mixed = voice.timeSamples();

    voice.play();
    Mixer::instance().advance(173.0 * Mixer::kBufferFrames / Mixer::kSampleRate);
    EXPECT_EQ(voice.timeSamples(), mixed);
    EXPECT_GT(mixed, 0);
}

TEST_F(AudioMixerTest, MixAppliesVolumesResamplesAndLimits) {
    std::vector<float> out(64 * Mixer::kChannels);
    {
        AudioVoice voice;
        voice.setClip(constantClip(1000, 0.5f));
        voice.setVolume(0.5f);
        Mixer::instance().setMasterVolume(0.8f);
        voice.play();
        Mixer::instance().mix(out.data(), 64);
        EXPECT_FLOAT_EQ(out[0], 0.2f);
        EXPECT_FLOAT_EQ(out[1], 0.2f) << "a mono clip plays on both channels";
        Mixer::instance().setMasterVolume(1.0f);
    }
    {
        // Half speed reads between the stored samples: output frame k holds the ramp's value at k / 2.
        AudioVoice voice;
        voice.setClip(rampClip(1000));
        voice.setPitch(0.5f);
        voice.play();
        Mixer::instance().mix(out.data(), 64);
        // Within one step of the 16-bit values the clip is stored as.
        EXPECT_NEAR(out[2 * 7], 3.5f / 1000.0f, 1.0f / AudioClip::kFullScale);
        EXPECT_NEAR(out[2 * 8], 4.0f / 1000.0f, 1.0f / AudioClip::kFullScale);
        EXPECT_EQ(voice.timeSamples(), 32);
    }
    {
        // Two loud voices add up past full scale; the limiter keeps the sum below 1 but louder than one voice.
        AudioVoice a, b;
        a.setClip(constantClip(1000, 0.9f));
        b.setClip(constantClip(1000, 0.9f));
        a.play();
        b.play();
        Mixer::instance().mix(out.data(), 64);
        EXPECT_LT(out[0], 1.0f);
        EXPECT_GT(out[0], 0.9f);
    }
    {
        // A stereo clip keeps its channels apart.
        std::vector<float> samples{0.25f, -0.5f, 0.25f, -0.5f};
        AudioVoice voice;
        voice.setClip(std::make_shared<const AudioClip>("stereo", 2, samples));
        voice.play();
        Mixer::instance().mix(out.data(), 1);
        EXPECT_FLOAT_EQ(out[0], 0.25f);
        EXPECT_FLOAT_EQ(out[1], -0.5f);
    }
}

TEST_F(AudioMixerTest, NonLoopingVoiceEndsInsideABufferAndLeavesSilenceAfter) {
    AudioVoice voice;
    voice.setClip(constantClip(100, 0.5f));
    voice.play();
    std::vector<float> out(Mixer::kBufferFrames * Mixer::kChannels);
    Mixer::instance().mix(out.data(), Mixer::kBufferFrames);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
}

TEST_F(AudioMixerTest, ChangingTheClipKeepsPlayingUnlessThePositionIsPastTheNewEnd) {
    AudioVoice voice;
    voice.setClip(constantClip(AudioClip::kSampleRate, 0.1f));
    voice.play();
    Mixer::instance().advance(10 * kFrame);
    voice.setClip(constantClip(AudioClip::kSampleRate, 0.2f));
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 8000);

    voice.setClip(constantClip(4000, 0.2f));
    EXPECT_FALSE(voice.isPlaying()) << "frame 8000 lies past a 4000-frame clip";
    EXPECT_EQ(voice.timeSamples(), 0);

    voice.setClip(nullptr);
    voice.play();
    EXPECT_FALSE(voice.isPlaying()) << "nothing to play";
}

TEST_F(AudioMixerTest, PositionAndValuesAreClamped) {
    AudioVoice voice;
    voice.setClip(constantClip(1000, 0.1f));
    voice.setTimeSamples(5000);
    EXPECT_EQ(voice.timeSamples(), 999);
    voice.setTimeSamples(-3);
    EXPECT_EQ(voice.timeSamples(), 0);
    voice.setVolume(3.0f);
    EXPECT_FLOAT_EQ(voice.volume(), 1.0f);
    voice.setPitch(-2.0f);
    EXPECT_FLOAT_EQ(voice.pitch(), 0.0f);
    voice.setPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(voice.pitch(), 1.0f);
}

TEST_F(AudioMixerTest, DestroyedVoicesLeaveTheMixer) {
    const int before = Mixer::instance().voiceCount();
    {
        auto voice = AudioVoice::create();
        voice->setClip(constantClip(1000, 0.1f));
        voice->play();
        EXPECT_EQ(Mixer::instance().voiceCount(), before + 1);
    }
    EXPECT_EQ(Mixer::instance().voiceCount(), before);
    std::vector<float> out(64 * Mixer::kChannels, 1.0f);
    Mixer::instance().mix(out.data(), 64);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioClip, GetDataReadsInterleavedValuesAndRunsOnFromTheEndToTheStart) {
    // Values a 16-bit clip holds exactly.
    AudioClip clip("c", 2, {0.125f, -0.125f, 0.25f, -0.25f, 0.375f, -0.375f});
    EXPECT_EQ(clip.frames(), 3);
    EXPECT_FLOAT_EQ(clip.lengthSeconds(), 3.0f / AudioClip::kSampleRate);
    float out[6];
    ASSERT_TRUE(clip.getData(out, 6, 2));
    const float expected[6] = {0.375f, -0.375f, 0.125f, -0.125f, 0.25f, -0.25f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(clip.getData(nullptr, 4, 0));
    AudioClip odd("odd", 2, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(odd.frames(), 1) << "a partial frame is dropped";
    AudioClip empty("empty", 1, {});
    out[0] = 1.0f;
    ASSERT_TRUE(empty.getData(out, 1, 0));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

}  // namespace
