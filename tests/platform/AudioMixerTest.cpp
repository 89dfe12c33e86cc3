// Voices in a headless run: the frame loop's advance() moves them exactly as the device callback would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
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
        fadeOutWhatIsGone();
    }

    // Lets the sounds of voices destroyed before fade out, so that nothing of them is heard after.
    static void fadeOutWhatIsGone() {
        std::vector<float> out(AudioVoice::kFadeFrames * Mixer::kChannels);
        Mixer::instance().mix(out.data(), AudioVoice::kFadeFrames);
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
    // Frames mixed, and the one read: clips that do not start at silence fade in over their first frames.
    constexpr int kFrames = 256, kRead = 200;
    static_assert(kRead > AudioVoice::kFadeFrames && kRead < kFrames);
    std::vector<float> out(kFrames * Mixer::kChannels);
    {
        AudioVoice voice;
        voice.setClip(constantClip(1000, 0.5f));
        voice.setVolume(0.5f);
        Mixer::instance().setMasterVolume(0.8f);
        voice.play();
        Mixer::instance().mix(out.data(), kFrames);
        EXPECT_FLOAT_EQ(out[2 * kRead], 0.2f);
        EXPECT_FLOAT_EQ(out[2 * kRead + 1], 0.2f) << "a mono clip plays on both channels";
        Mixer::instance().setMasterVolume(1.0f);
    }
    fadeOutWhatIsGone();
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
    fadeOutWhatIsGone();
    {
        // Two loud voices add up past full scale; the limiter keeps the sum below 1 but louder than one voice.
        AudioVoice a, b;
        a.setClip(constantClip(1000, 0.9f));
        b.setClip(constantClip(1000, 0.9f));
        a.play();
        b.play();
        Mixer::instance().mix(out.data(), kFrames);
        EXPECT_LT(out[2 * kRead], 1.0f);
        EXPECT_GT(out[2 * kRead], 0.9f);
    }
    fadeOutWhatIsGone();
    {
        // A stereo clip keeps its channels apart.
        std::vector<float> samples;
        for (int i = 0; i < 1000; ++i) samples.insert(samples.end(), {0.25f, -0.5f});
        AudioVoice voice;
        voice.setClip(std::make_shared<const AudioClip>("stereo", 2, samples));
        voice.play();
        Mixer::instance().mix(out.data(), kFrames);
        EXPECT_FLOAT_EQ(out[2 * kRead], 0.25f);
        EXPECT_FLOAT_EQ(out[2 * kRead + 1], -0.5f);
    }
    fadeOutWhatIsGone();
    {
        // A clip plays at its own gain: a quiet bed keeps its full range of values.
        auto quiet = std::make_shared<AudioClip>("quiet", 1, std::vector<float>(1000, 0.5f));
        quiet->setGain(0.25f);
        AudioVoice voice;
        voice.setClip(quiet);
        voice.play();
        Mixer::instance().mix(out.data(), kFrames);
        EXPECT_FLOAT_EQ(out[2 * kRead], 0.125f);
        EXPECT_FLOAT_EQ(quiet->sample(0), 0.5f);
    }
}

TEST_F(AudioMixerTest, NonLoopingVoiceEndsInsideABufferAndLeavesSilenceAfter) {
    AudioVoice voice;
    voice.setClip(constantClip(1000, 0.5f));
    voice.play();
    std::vector<float> out(2 * Mixer::kBufferFrames * Mixer::kChannels);
    Mixer::instance().mix(out.data(), 2 * Mixer::kBufferFrames);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FLOAT_EQ(out[2 * 500], 0.5f);
    EXPECT_LT(out[2 * 999], 0.01f) << "a clip that does not end at silence is faded out at its end";
    EXPECT_FLOAT_EQ(out[2 * 1000], 0.0f);
}

// Whatever the game does to a playing voice, the mix never steps further from one value to the next than the
// clip itself does (plus the little that a 3 ms fade adds): a sound cut mid-wave would jump by up to 0.8.
TEST_F(AudioMixerTest, NothingTheMixerDoesClicks) {
    // 200 Hz at 0.8: 240 frames a period, the wave at its peak 60 frames into one; and the same a quarter
    // period on, which starts and ends at its peak.
    auto wave = [](int frames, int phase) {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            samples[static_cast<size_t>(i)] = 0.8f * static_cast<float>(std::sin(2 * M_PI * (i + phase) / 240.0));
        return std::make_shared<const AudioClip>("wave", 1, samples);
    };
    const ClipPtr sine = wave(48000, 0), atPeak = wave(48000 + 60, 60);
    constexpr int kPeak = 540;  // frames of the sine to its third peak
    using Voice = std::unique_ptr<AudioVoice>;
    struct Case {
        const char* label;
        ClipPtr clip;
        int before;  // frames mixed before the change
        std::function<void(Voice&)> change;
    };
    const Case cases[] = {
        {"stopped", sine, kPeak, [](Voice& v) { v->stop(); }},
        {"restarted", sine, kPeak, [](Voice& v) { v->play(); }},
        {"paused", sine, kPeak, [](Voice& v) { v->pause(); }},
        {"resumed", sine, kPeak, [](Voice& v) { v->pause(); v->resume(); }},
        {"stopped, started and stopped again between two buffers", sine, kPeak,
         [](Voice& v) { v->stop(); v->play(); v->stop(); }},
        {"given another clip", sine, kPeak, [&](Voice& v) { v->setClip(atPeak); }},
        {"moved on", sine, kPeak, [](Voice& v) { v->setTimeSamples(kPeak + 120); }},
        {"turned down at once", sine, kPeak, [](Voice& v) { v->setVolume(0.05f); }},
        {"destroyed", sine, kPeak, [](Voice& v) { v.reset(); }},
        {"a clip that starts and ends at its peak, played to its end", atPeak, 0, [](Voice&) {}},
    };
    for (const Case& c : cases) {
        std::vector<float> heard{0.0f};  // silence before the voice starts
        auto mix = [&](int frames) {
            std::vector<float> out(static_cast<size_t>(frames) * Mixer::kChannels);
            Mixer::instance().mix(out.data(), frames);
            for (int i = 0; i < frames; ++i) heard.push_back(out[2 * static_cast<size_t>(i)]);
        };
        Voice voice = std::make_unique<AudioVoice>();
        voice->setClip(c.clip);
        voice->play();
        mix(c.before);
        c.change(voice);
        for (int i = 0; i < 100 && (!voice || voice->isPlaying() || i < 2); ++i) mix(Mixer::kBufferFrames);
        float largest = 0, loudest = 0;
        for (size_t i = 1; i < heard.size(); ++i) {
            largest = std::max(largest, std::fabs(heard[i] - heard[i - 1]));
            loudest = std::max(loudest, std::fabs(heard[i]));
        }
        EXPECT_GT(loudest, 0.7f) << c.label << ": the wave was heard";
        // The wave's own largest step: 0.8 x 2 pi / 240.
        EXPECT_LT(largest, 0.021f + 0.006f) << c.label;
    }
}

TEST_F(AudioMixerTest, NonFiniteVolumesNeverReachTheSoundCard) {
    AudioVoice voice;
    voice.setClip(constantClip(1000, 0.5f));
    voice.setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(voice.volume(), 0.0f) << "a volume that is not a number is silence";
    voice.setVolume(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(voice.volume(), 0.0f);
    Mixer::instance().setMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(Mixer::instance().masterVolume(), 1.0f);
    voice.setVolume(1.0f);
    voice.play();
    std::vector<float> out(Mixer::kBufferFrames * Mixer::kChannels);
    Mixer::instance().mix(out.data(), Mixer::kBufferFrames);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(out[2 * 400], 0.5f);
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
