// The match's sound as a player hears it in a busy moment: on every level the flipper and the kick stand out
// of the music and the ambient loop, and the bed of music and ambience leaves the mixer's limiter alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/SettingsKeys.h"
#include "match/MatchScene.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"

namespace korvalo {
namespace {

using test::MatchScene;

constexpr int kRate = 48000;
constexpr int kWindow = kRate * 60 / 1000;  // 60 ms: about as long as a flipper's snap
// Where the mixer's soft limiter starts to bend the mix.
constexpr float kLimiterKnee = 0.75f;

// A source of the scene as the mixer plays it: its clip's samples, mono, times its volume.
std::vector<float> played(const AudioSource& source) {
    const ClipPtr clip = AudioLibrary::instance().get(source.clip);
    std::vector<float> out(static_cast<std::size_t>(clip->frames()));
    const int channels = clip->channels();
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += clip->sample(f * channels + c);
        out[f] = source.volume * sum / static_cast<float>(channels);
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

}  // namespace
}  // namespace korvalo
