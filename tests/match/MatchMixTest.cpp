// The match's sound as a player hears it: on every level the flipper and the kick stand out of the music and the
// ambient loop, the bed of music and ambience leaves the mixer's limiter alone, and a busy match played through
// the mixer never clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "game/SettingsKeys.h"
#include "match/MatchScene.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace korvalo {
namespace {

using test::MatchScene;

constexpr int kRate = 48000;
constexpr int kWindow = kRate * 60 / 1000;  // 60 ms: about as long as a flipper's snap
// Where the mixer's soft limiter starts to bend the mix.
constexpr float kLimiterKnee = 0.75f;

// A source of the scene as the mixer plays it: its clip's samples, mono, times its volume and the clip's gain.
std::vector<float> played(const AudioSource& source) {
    const ClipPtr clip = AudioLibrary::instance().get(source.clip);
    std::vector<float> out(static_cast<std::size_t>(clip->frames()));
    const int channels = clip->channels();
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += clip->sample(f * channels + c);
        out[f] = source.volume * clip->gain() * sum / static_cast<float>(channels);
    }
    return out;
}

float rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < std::min(s.size(), from + count); ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

const AudioSource& sourceOf(const MatchScene& m, const std::string& path, const std::string& clip = {}) {
    for (AudioSource* s : m.scene->find(path)->getComponents<AudioSource>())
        if (clip.empty() || s->clip == clip) return *s;
    ADD_FAILURE() << "no audio source " << clip << " on " << path;
    return *m.scene->find(path)->getComponent<AudioSource>();
}

TEST(MatchMix, EveryEffectStandsOutOfTheMusicAndAmbienceOnEveryLevel) {
    for (int level = 0; level < 6; ++level) {
        MatchScene m([&] {
            settings::set(settings::openLevels, 6);
            settings::set(settings::currentLevel, level);
        });
        const std::string label = "level " + std::to_string(level);
        const std::vector<float> music = played(sourceOf(m, "Main Camera"));
        const std::vector<float> ambience = played(sourceOf(m, "Ambience"));
        std::vector<float> bed(music);
        for (std::size_t i = 0; i < bed.size(); ++i) bed[i] += ambience[i % ambience.size()];

        // The bed window by window over the whole loop, loud moments included: only one window in twenty is
        // louder than `loud`.
        std::vector<float> windows;
        std::size_t pastKnee = 0;
        for (std::size_t i = 0; i + kWindow <= bed.size(); i += kWindow / 2)
            windows.push_back(rms(bed, i, kWindow));
        std::sort(windows.begin(), windows.end());
        const float loud = windows[windows.size() * 19 / 20];
        for (float v : bed) pastKnee += std::fabs(v) > kLimiterKnee ? 1 : 0;
        // Music and ambience alone never reach the limiter: the effects on top have room before it bends
        // them.
        EXPECT_EQ(pastKnee, 0u) << label;
        for (const auto& [path, clip] : {std::pair{"FlipperSounds", "flipper_up"}, {"KickSound", "kick1"}}) {
            const std::vector<float> effect = played(sourceOf(m, path, clip));
            // Twice the bed's level (6 dB) over the effect's first moments: it cuts through.
            EXPECT_GE(rms(effect, 0, kWindow), 2 * loud) << label << ": " << clip;
        }
    }
}

// What a slider value that is not a number would make of the volumes: the match plays on, and the sound card
// is never sent a value that is not a number.
TEST(MatchMix, VolumesThatAreNotANumberNeverReachTheSoundCard) {
    MatchScene m;
    m.tapContinue();
    for (AudioSource* source : m.scene->findObjectsOfType<AudioSource>()) source->volume = std::nanf("");
    std::vector<float> out(Mixer::kBufferFrames * Mixer::kChannels);
    int notANumber = 0;
    for (int frame = 0; frame < 30; ++frame) {
        m.engine.frames(1);
        Mixer::instance().mix(out.data(), Mixer::kBufferFrames);
        for (float v : out) notANumber += std::isfinite(v) ? 0 : 1;
    }
    EXPECT_EQ(notANumber, 0);
}

// A busy match heard through the mixer: the bot plays match after match (kicks, the fast-ball hiss starting and
// stopping, goals, cheers, restarts), and every buffer the device would get is checked against the clips.
struct HeardMatch {
    // What a source was playing at the start of a frame: its clip from that frame of the clip on, at its gain.
    struct Playing {
        ClipPtr clip;
        int frame = 0;
        float gain = 0, pitch = 1;
        bool loop = false;
    };
    // The largest step between neighbouring values of the clip over `frames` frames from `from`, at its gain;
    // a voice played faster steps over several values at once.
    static float stepsOf(const Playing& p, int from, int frames) {
        const AudioClip& clip = *p.clip;
        const int channels = clip.channels(), total = clip.frames();
        const int span = static_cast<int>(std::ceil(std::max(p.pitch, 1.0f)));
        float largest = 0;
        for (int f = from - 2; f < from + static_cast<int>(frames * std::max(p.pitch, 1.0f)) + 2; ++f) {
            if (!p.loop && (f < 1 || f >= total)) continue;
            const int at = ((f % total) + total) % total, previous = (at + total - 1) % total;
            for (int c = 0; c < channels; ++c)
                largest = std::max(largest, std::fabs(clip.sample(static_cast<std::size_t>(at * channels + c)) -
                                                       clip.sample(static_cast<std::size_t>(previous * channels + c))));
        }
        return largest * p.gain * static_cast<float>(span);
    }

    explicit HeardMatch(int frames)
        : m(
              [this] {
                  // What an earlier scene left fading out is not this match's.
                  std::vector<float> fading(AudioVoice::kFadeFrames * Mixer::kChannels);
                  Mixer::instance().mix(fading.data(), AudioVoice::kFadeFrames);
                  settings::set(settings::timerValue, 1.0f);
                  test::MatchScene::dispatchQueuedInput();
                  engine().hooks().sceneLoaded = [](Scene& scene) { scene.create("Autoplay").addComponent<AutoplayBot>(); };
                  engine().hooks().frameEnd = [this] { hearFrame(); };
              },
              test::MatchScene::PreMatch::Leave) {
        m.engine.frames(frames);
        engine().hooks().frameEnd = {};
    }

    // One frame of 1/60 s as the device pulls it (800 frames: a full buffer and a part), and what the clips
    // that sound in it allow for a step: the sum, over every playing source, of the largest step its clip holds
    // where it plays now, and where each source of the frame before had got to (a sound that stopped, restarted
    // or changed clip since fades on from there).
    void hearFrame() {
        constexpr int kFrames = 800;
        std::map<const AudioSource*, Playing> now;
        float allowed = 0;
        for (AudioSource* source : engine().scene()->findObjectsOfType<AudioSource>()) {
            if (!source->isPlaying()) continue;
            Playing p{source->playingClip(), source->timeSamples(), std::clamp(source->volume, 0.0f, 1.0f), source->pitch,
                      source->loop};
            if (!p.clip) continue;
            p.gain *= p.clip->gain();
            heardClips.insert(p.clip->name());
            allowed += stepsOf(p, p.frame, kFrames);
            now[source] = p;
        }
        for (const auto& [source, p] : before) {
            allowed += stepsOf(p, p.frame + static_cast<int>(kFrames * p.pitch), kFrames);
            if (!now.count(source)) ++stops;
        }
        before = std::move(now);
        for (int left = kFrames; left > 0;) {
            const int frames = std::min(left, Mixer::kBufferFrames);
            std::vector<float> buffer(static_cast<std::size_t>(frames) * Mixer::kChannels);
            Mixer::instance().mix(buffer.data(), frames);
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                const std::size_t c = i % Mixer::kChannels;
                const float step = std::fabs(buffer[i] - last[c]);
                last[c] = buffer[i];
                if (step > allowed + kSlack) {
                    // Steps close together are one click.
                    if (clicks == 0 || heard - lastClick > kRate / 100) ++clicks;
                    lastClick = heard;
                    worst = std::max(worst, step - allowed);
                }
                if (c == Mixer::kChannels - 1) ++heard;
            }
            left -= frames;
        }
    }

    // The mixer's own fades and volume glides add at most this much to a step.
    static constexpr float kSlack = 0.01f;
    std::map<const AudioSource*, Playing> before;
    float last[Mixer::kChannels] = {};
    std::set<std::string> heardClips;
    int stops = 0;  // sounds that stopped or ended
    int clicks = 0;
    float worst = 0;  // the largest step seen above what the clips allow
    long heard = 0, lastClick = 0;  // frames heard so far; the frame of the last click
    test::MatchScene m;
};

TEST(MatchMix, ABusyMatchHasNoStepAboveWhatItsClipsContain) {
    HeardMatch heard(60 * 90);
    // Busy indeed: sounds stopped and started all the time, the fast-ball hiss and a goal's cheer among them.
    EXPECT_GT(heard.stops, 50);
    for (const char* clip : {"turbo", "cheer1", "kick1", "flipper_up", "ouch1"})
        EXPECT_TRUE(heard.heardClips.count(clip)) << clip;
    EXPECT_EQ(heard.clicks, 0) << "clicks in " << heard.heard / kRate << " s; the worst steps " << heard.worst
                               << " past what the playing clips allow";
}

}  // namespace
}  // namespace korvalo
