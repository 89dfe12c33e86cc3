// The sound library: clips by name from recipe files, prefetching, and what happens with bad files. The table
// over the game's own recipes checks every sound and piece of music the game ships.
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

using namespace korvalo;

namespace {

using TempFolder = test::TempDir;

bool allZero(const AudioClip& clip) {
    for (float v : clip.samples())
        if (v != 0.0f) return false;
    return true;
}

TEST(AudioLibrary, MissingBrokenOrStrayRecipesGiveSilenceAndOneErrorEach) {
    TempFolder folder;
    folder.write("broken.json", "{ \"layers\": [ { \"wave\": ");
    folder.write("organ.json", R"({ "layers": [ { "wave": "organ" } ] })");
    AudioLibrary library(folder.path());
    struct Case {
        const char* name;
        const char* logged;  // part of the one error line
    };
    for (Case c : {Case{"nothing_here", "nothing_here.json"}, Case{"broken", "broken.json"},
                   Case{"organ", "organ"}, Case{"../secrets", "bad sound name"}}) {
        clearLogRing();
        ClipPtr clip = library.get(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_GT(clip->frames(), 0) << c.name;
        EXPECT_TRUE(allZero(*clip)) << c.name;
        EXPECT_EQ(loggedErrorCount(), 1) << c.name;
        const auto lines = recentLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        library.get(c.name);
        EXPECT_EQ(loggedErrorCount(), 1) << "asking again logs nothing more: " << c.name;
    }
}

TEST(AudioLibrary, ClipsAreRenderedOnceAndPrefetchedOnWorkers) {
    TempFolder folder;
    for (int i = 0; i < 6; ++i)
        folder.write("tone" + std::to_string(i) + ".json",
                     R"({ "layers": [ { "wave": "saw", "freq": )" + std::to_string(200 + 50 * i) + R"(, "length": 0.3 } ] })");
    AudioLibrary library(folder.path());
    EXPECT_EQ(library.recipeNames(), (std::vector<std::string>{"tone0", "tone1", "tone2", "tone3", "tone4", "tone5"}));
    ClipPtr first = library.get("tone0");
    EXPECT_EQ(library.get("tone0"), first) << "cached, not rendered again";
    EXPECT_FALSE(library.isReady("tone3"));

    library.prefetch(library.recipeNames());
    ClipPtr waited = library.get("tone4");  // may wait for the worker that renders it
    EXPECT_FALSE(allZero(*waited));
    library.waitForPrefetch();
    for (const std::string& name : library.recipeNames()) EXPECT_TRUE(library.isReady(name)) << name;
    EXPECT_EQ(library.get("tone0"), first) << "a prefetch does not redo a clip that is ready";
    EXPECT_EQ(library.get("tone4"), waited);

    library.clear();
    EXPECT_FALSE(library.isReady("tone0"));
}

TEST(Assets, EnvironmentOverridesTheAssetsFolder) {
    setenv("KORVALO_ASSETS", "/somewhere/else", 1);
    EXPECT_EQ(assetPath("audio/x.json"), "/somewhere/else/audio/x.json");
    unsetenv("KORVALO_ASSETS");
    EXPECT_TRUE(std::filesystem::exists(assetPath("audio/flipper_up.json"))) << assetsRoot();
}

// Every recipe the game ships renders to real sound: not silent, not clipped, without offset, of a sensible
// length; loops join without a jump.
TEST(GameSounds, EveryRecipeRendersCleanly) {
    AudioLibrary library(assetPath("audio"));
    const auto names = library.recipeNames();
    ASSERT_GE(names.size(), 4u);
    clearLogRing();
    library.prefetch(names);
    for (const std::string& name : names) {
        ClipPtr clip = library.get(name);
        const auto& s = clip->samples();
        const int channels = clip->channels();
        double peak = 0, sum = 0, sumSquares = 0, largestStep = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
            sum += s[i];
            sumSquares += s[i] * s[i];
            if (i >= static_cast<size_t>(channels)) largestStep = std::max(largestStep, static_cast<double>(std::fabs(s[i] - s[i - channels])));
        }
        const double rmsDb = 10 * std::log10(sumSquares / s.size() + 1e-20);
        EXPECT_LE(peak, 0.95) << name << " clips";
        EXPECT_GE(peak, 0.3) << name << " is not normalised";
        EXPECT_GT(rmsDb, -40) << name << " is nearly silent";
        EXPECT_LT(std::fabs(sum / s.size()), 2e-3) << name << " has an offset";
        EXPECT_GT(clip->lengthSeconds(), 0.01f) << name;
        EXPECT_LT(clip->lengthSeconds(), 60.0f) << name;
        const bool loops = name.rfind("music_", 0) == 0 || name.rfind("ambient_", 0) == 0;
        if (loops) {
            EXPECT_GE(clip->lengthSeconds(), 8.0f) << name;
            for (int c = 0; c < channels; ++c)
                EXPECT_LE(std::fabs(s[c] - s[s.size() - channels + c]), largestStep + 1e-6) << name << " jumps at the loop seam";
        } else {
            // One-shot sounds start and end near silence: no click when they start or stop.
            for (int c = 0; c < channels; ++c) {
                EXPECT_LT(std::fabs(s[c]), 0.05) << name << " starts with a click";
                EXPECT_LT(std::fabs(s[s.size() - channels + c]), 0.05) << name << " ends with a click";
            }
        }
    }
    EXPECT_EQ(loggedErrorCount(), 0);
}

// The stormy level's ambience drives the lightning: the thunderstorm reads 512 interleaved values every 0.03 s
// and flashes while their mean absolute value is above 0.26. The thunder must cross that line, in short flickers,
// and the rain between must not.
TEST(GameSounds, StormAmbienceIsLoudOnlyInItsThunder) {
    AudioLibrary library(assetPath("audio"));
    ClipPtr storm = library.get("ambient_level5");
    constexpr int kValues = 512;
    std::vector<float> window(kValues);
    int loud = 0, measurements = 0;
    const int step = static_cast<int>(0.03 * AudioClip::kSampleRate);
    for (int frame = 0; frame + step <= storm->frames(); frame += step, ++measurements) {
        storm->getData(window.data(), kValues, frame);
        double sum = 0;
        for (float v : window) sum += std::fabs(v);
        if (sum / kValues > 0.26) ++loud;
    }
    EXPECT_GT(loud, measurements / 50) << "thunder lights the pitch";
    EXPECT_LT(loud, measurements / 4) << "rain alone does not";
}

}  // namespace
