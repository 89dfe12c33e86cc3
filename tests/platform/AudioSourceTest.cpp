// Audio sources as the game drives them: what the mixer makes of a source that loops, or whose volume, mute or
// pitch the game changes while it plays, and of music that starts before its clip is rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/Mixer.h"
#include "support/HeadlessEngine.h"

using namespace korvalo;

namespace {

// Output frames of one mix call; a little more than a device buffer.
constexpr int kMixFrames = 600;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Mixer::instance().setMasterVolume(1.0f);
        // The sounds of sources that went with the test before fade out first.
        std::vector<float> out(AudioVoice::kFadeFrames * Mixer::kChannels);
        Mixer::instance().mix(out.data(), AudioVoice::kFadeFrames);
    }

    // A source on its own object in a running scene (its frame hook passes the game's changes on).
    AudioSource& source(const std::string& clip, bool loop = false) {
        AudioSource* made = nullptr;
        engine.load([&](Scene& scene) {
            made = &scene.create("Speaker").addComponent<AudioSource>();
            made->clip = clip;
            made->loop = loop;
        });
        return *made;
    }

    // Mixes kMixFrames and returns the left channel.
    static std::vector<float> mixLeft() {
        std::vector<float> out(static_cast<size_t>(kMixFrames) * Mixer::kChannels);
        Mixer::instance().mix(out.data(), kMixFrames);
        std::vector<float> left(kMixFrames);
        for (int i = 0; i < kMixFrames; ++i) left[static_cast<size_t>(i)] = out[static_cast<size_t>(2 * i)];
        return left;
    }

    // Expects output frame k to be gain times the clip's left value at frame start + k * pitch (a whole pitch, so
    // no in-between values), wrapping round the clip's end, from frame `from` on: a sound that changed volume or
    // joined glides there over the frames before.
    static void expectHeard(const std::vector<float>& left, const AudioClip& clip, int start, int pitch, float gain,
                            const std::string& label, int from = 0) {
        int wrong = 0;
        for (int k = from; k < static_cast<int>(left.size()); ++k) {
            const int frame = (start + k * pitch) % clip.frames();
            const float expected = gain * clip.gain() * clip.sample(static_cast<size_t>(frame * clip.channels()));
            if (std::fabs(left[static_cast<size_t>(k)] - expected) > 1e-5f && wrong++ == 0)
                ADD_FAILURE() << label << ": output frame " << k << " is " << left[static_cast<size_t>(k)] << ", expected "
                              << expected << " (clip frame " << frame << ")";
        }
        EXPECT_EQ(wrong, 0) << label;
    }

    static float loudest(const std::vector<float>& left) {
        float peak = 0;
        for (float v : left) peak = std::max(peak, std::fabs(v));
        return peak;
    }

    test::HeadlessEngine engine;
};

TEST_F(AudioSourceTest, ALoopingSourcePlaysOnPastItsClipsEnd) {
    AudioSource& flipper = source("flipper_up", true);
    flipper.volume = 0.5f;
    flipper.play();
    ClipPtr clip = flipper.clipData();
    constexpr int kRounds = 12;
    ASSERT_LT(2 * clip->frames(), kRounds * kMixFrames) << "the test must mix past the clip's end twice";

    int played = 0;
    for (int round = 0; round < kRounds; ++round) {
        engine.frames(1);
        const std::vector<float> left = mixLeft();
        expectHeard(left, *clip, played % clip->frames(), 1, 0.5f, "round " + std::to_string(round));
        played += kMixFrames;
        EXPECT_TRUE(flipper.isPlaying()) << "round " << round;
    }
    EXPECT_EQ(flipper.timeSamples(), played % clip->frames());

    // The same clip not looping ends at its end and falls silent.
    flipper.loop = false;
    flipper.play();
    engine.frames(1);
    for (int round = 0; round * kMixFrames <= clip->frames(); ++round) mixLeft();
    EXPECT_FALSE(flipper.isPlaying());
    EXPECT_EQ(loudest(mixLeft()), 0.0f);
}

TEST_F(AudioSourceTest, VolumeMuteAndPitchChangedWhilePlayingAreHeardWithinAFewMilliseconds) {
    struct Step {
        const char* label;
        float volume;
        bool mute;
        int pitch;
    };
    AudioSource& hum = source("ambient_level1", true);
    hum.volume = 0.5f;
    hum.play();
    ClipPtr clip = hum.clipData();
    for (Step step : {Step{"as started", 0.5f, false, 1}, Step{"quieter", 0.2f, false, 1},
                      Step{"muted", 0.2f, true, 1}, Step{"unmuted", 0.2f, false, 1},
                      Step{"an octave up", 0.2f, false, 2}, Step{"louder and back down", 0.6f, false, 1}}) {
        hum.volume = step.volume;
        hum.mute = step.mute;
        hum.pitch = static_cast<float>(step.pitch);
        engine.frames(1);
        const int start = hum.timeSamples();
        const std::vector<float> left = mixLeft();
        expectHeard(left, *clip, start, step.pitch, step.mute ? 0.0f : step.volume, step.label, AudioVoice::kFadeFrames);
        if (!step.mute) {
            EXPECT_GT(loudest(left), 0.01f * clip->gain()) << step.label;
        }
        EXPECT_EQ(hum.timeSamples(), (start + kMixFrames * step.pitch) % clip->frames())
            << step.label << ": a muted source moves on as it plays";
        EXPECT_TRUE(hum.isPlaying()) << step.label;
    }
}

// A source's frame hook sends the mixer only what changed: one that sat through frames before its first play
// still plays at the volume and pitch written meanwhile, and a change after a quiet spell is heard.
TEST_F(AudioSourceTest, ASourceSilentForFramesPlaysWithWhatWasWrittenMeanwhile) {
    AudioSource& hum = source("ambient_level1", true);
    hum.volume = 0.3f;
    hum.pitch = 2;
    engine.frames(3);
    hum.play();
    ClipPtr clip = hum.clipData();
    engine.frames(1);
    expectHeard(mixLeft(), *clip, 0, 2, 0.3f, "first play after quiet frames", AudioVoice::kFadeFrames);
    engine.frames(5);
    const int start = hum.timeSamples();
    hum.volume = 0.7f;
    engine.frames(1);
    expectHeard(mixLeft(), *clip, start, 2, 0.7f, "louder after frames unchanged", AudioVoice::kFadeFrames);
}

TEST_F(AudioSourceTest, MuteAndVolumeReachOneShotsAlreadyPlaying) {
    AudioSource& crowd = source("", false);
    crowd.volume = 0.5f;
    crowd.playOneShot("ball_lost", 0.8f);
    ClipPtr clip = AudioLibrary::instance().get("ball_lost");
    engine.frames(1);
    expectHeard(mixLeft(), *clip, 0, 1, 0.4f, "as started");
    crowd.volume = 0.25f;
    engine.frames(1);
    expectHeard(mixLeft(), *clip, kMixFrames, 1, 0.2f, "quieter", AudioVoice::kFadeFrames);
    crowd.mute = true;
    engine.frames(1);
    mixLeft();
    engine.frames(1);
    EXPECT_EQ(loudest(mixLeft()), 0.0f) << "muted";
}

// A prefetch may still be rendering a level's music when the scene starts it: the music counts as playing at once,
// and when its clip arrives it plays from where it would have been all along.
TEST_F(AudioSourceTest, MusicStartedBeforeItsClipIsReadyJoinsInTime) {
    {
        const std::vector<int16_t> pcm{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
        AudioVoice voice;
        voice.setLoop(true);
        voice.playPending();
        std::vector<float> out(2 * 23);
        Mixer::instance().mix(out.data(), 23);
        EXPECT_TRUE(voice.isPlaying());
        EXPECT_EQ(out[0], 0.0f) << "nothing to hear yet";
        voice.setClip(AudioClip::fromPcm("ten", 1, pcm));
        EXPECT_EQ(voice.timeSamples(), 3) << "23 frames into a looping clip of 10";
        // Joining mid-wave, the sound fades in; then it plays as stored, from frame 3 + 144 = 7 of the clip.
        std::vector<float> fading(2 * AudioVoice::kFadeFrames);
        Mixer::instance().mix(fading.data(), AudioVoice::kFadeFrames);
        EXPECT_LT(fading[0], 500 / AudioClip::kFullScale);
        Mixer::instance().mix(out.data(), 1);
        EXPECT_FLOAT_EQ(out[0], 8000 / AudioClip::kFullScale);

        AudioVoice once;
        once.playPending();
        Mixer::instance().mix(out.data(), 23);
        once.setClip(AudioClip::fromPcm("ten", 1, pcm));
        EXPECT_FALSE(once.isPlaying()) << "a clip of 10 frames has ended after 23";
    }
    AudioLibrary::instance().prefetch({"music_level2"});
    AudioSource& music = source("music_level2", true);
    music.volume = 0.5f;
    music.play();
    EXPECT_TRUE(music.isPlaying());
    for (int i = 0; i < 3; ++i) mixLeft();
    engine.frames(1);
    EXPECT_EQ(music.timeSamples(), 3 * kMixFrames);
    expectHeard(mixLeft(), *music.clipData(), 3 * kMixFrames, 1, 0.5f, "after it arrived", AudioVoice::kFadeFrames);
}

}  // namespace
