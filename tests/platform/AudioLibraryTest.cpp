// The sound library: clips by name from recipe files, prefetching, and what happens with bad files. The table
// over the game's own recipes checks every sound and piece of music the game ships.
#include <gtest/gtest.h>

#include "support/EndedProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

using namespace korvalo;

namespace {

using TempFolder = test::TempDir;

// The clip's interleaved values as floats, -1..1.
std::vector<float> values(const AudioClip& clip) {
    std::vector<float> out(clip.sampleCount());
    clip.getData(out.data(), static_cast<int>(out.size()), 0);
    return out;
}

bool allZero(const AudioClip& clip) {
    for (float v : values(clip))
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

// Two libraries over the same recipes and cache folder are two starts of the game.
struct TwoStarts {
    TempFolder recipes, cache;
    TwoStarts() {
        recipes.write("chord.json", R"({ "layers": [ { "wave": "saw", "freq": 220, "length": 0.4 },
                                                   { "wave": "square", "freq": 330, "length": 0.3 } ] })");
        recipes.write("hiss.json", R"({ "layers": [ { "wave": "noise", "length": 0.2 } ] })");
        // Long enough to be played from its cache file mapped into memory, and checked in several pieces.
        recipes.write("drone.json", R"({ "layers": [ { "wave": "saw", "freq": 110, "length": 12 } ] })");
    }
    std::unique_ptr<AudioLibrary> start() const {
        auto library = std::make_unique<AudioLibrary>(recipes.path());
        library->setCacheFolder(cache.path() + "/korvalo2");
        return library;
    }
};

TEST(ClipCache, ASecondStartRendersNothingAndPlaysTheSameSound) {
    TwoStarts game;
    auto first = game.start();
    first->prefetch({"chord", "hiss"});
    first->waitForPrefetch();
    EXPECT_EQ(first->renderCount(), 2);

    clearLogRing();
    auto second = game.start();
    ClipPtr chord = second->get("chord");
    second->get("hiss");
    EXPECT_EQ(second->renderCount(), 0);
    EXPECT_EQ(loggedErrorCount(), 0);
    EXPECT_TRUE(std::ranges::equal(chord->pcm(), first->get("chord")->pcm()));
    EXPECT_EQ(chord->channels(), 1);
    EXPECT_EQ(chord->name(), "chord");
}

// What a first run renders ahead of everything else: a sound that asking for would render, and no other.
TEST(ClipCache, ASoundWouldRenderOnlyWithoutAnEntryForItsRecipeAsItIsNow) {
    TwoStarts game;
    auto first = game.start();
    EXPECT_TRUE(first->wouldRender("chord")) << "an empty cache";
    EXPECT_FALSE(first->wouldRender("no_such_sound")) << "a missing recipe renders nothing";
    EXPECT_FALSE(first->wouldRender("../chord")) << "not a sound's name";
    first->get("chord");
    EXPECT_FALSE(first->wouldRender("chord")) << "made already";
    EXPECT_EQ(first->renderCount(), 1);

    auto second = game.start();
    EXPECT_FALSE(second->wouldRender("chord")) << "its entry is in the cache";
    EXPECT_TRUE(second->wouldRender("hiss")) << "never made";
    EXPECT_EQ(second->renderCount(), 0) << "asking renders nothing";

    game.recipes.write("chord.json", R"({ "layers": [ { "wave": "saw", "freq": 247, "length": 0.4 } ] })");
    auto third = game.start();
    EXPECT_TRUE(third->wouldRender("chord")) << "the entry is of the recipe as it was";
    third->get("chord");
    EXPECT_EQ(third->renderCount(), 1);
}

TEST(ClipCache, ADamagedOrStaleEntryIsRenderedAgainAndReplaced) {
    struct Case {
        const char* label;
        std::function<void(const std::string& entry, TempFolder& recipes)> spoil;
    };
    auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& change) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        change(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"a flipped sample", [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b[b.size() / 2] ^= 0x40; }); }},
        {"truncated", [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b.resize(b.size() - 3); }); }},
        {"only a header", [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b.resize(40); }); }},
        {"a wrong header", [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b[0] = 'X'; }); }},
        {"empty", [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b.clear(); }); }},
        // The count of values sits at bytes 24 to 31; with its top bit set, twice the count wraps round to the
        // true size of the values.
        {"a flipped bit in the count of values",
         [&](const std::string& e, TempFolder&) { rewrite(e, [](std::string& b) { b[31] ^= '\x80'; }); }},
        {"a changed recipe", [](const std::string& e, TempFolder& r) {
             const std::string name = std::filesystem::path(e).stem().string();
             r.write(name + ".json", R"({ "layers": [ { "wave": "saw", "freq": 247, "length": 0.4 } ] })");
         }},
    };
    // A short clip read into memory, and a long one played from its mapped file.
    for (const std::string name : {"chord", "drone"}) {
        for (const Case& c : cases) {
            TwoStarts game;
            auto first = game.start();
            const auto pcm = first->get(name)->pcm();
            const std::vector<int16_t> original(pcm.begin(), pcm.end());
            const std::string entry = game.cache.path() + "/korvalo2/" + name + ".pcm";
            ASSERT_TRUE(std::filesystem::exists(entry)) << name << ": " << c.label;
            c.spoil(entry, game.recipes);

            auto second = game.start();
            ClipPtr clip = second->get(name);
            EXPECT_EQ(second->renderCount(), 1) << name << ": " << c.label;
            const bool changedRecipe = std::string(c.label) == "a changed recipe";
            EXPECT_EQ(std::ranges::equal(clip->pcm(), original), !changedRecipe) << name << ": " << c.label;

            auto third = game.start();
            EXPECT_TRUE(std::ranges::equal(third->get(name)->pcm(), clip->pcm())) << name << ": " << c.label;
            EXPECT_EQ(third->renderCount(), 0) << "the entry was replaced: " << name << ": " << c.label;
        }
    }
}

TEST(ClipCache, AFolderThatCannotBeWrittenLogsOnceAndTheSoundsStillPlay) {
    TwoStarts game;
    // A file where the cache folder should be: nothing can be created inside it.
    const std::string blocked = game.cache.write("korvalo2", "not a folder");
    clearLogRing();
    auto library = game.start();
    EXPECT_FALSE(allZero(*library->get("chord")));
    EXPECT_FALSE(allZero(*library->get("hiss")));
    EXPECT_EQ(loggedErrorCount(), 1);
    const auto lines = recentLogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("error: ", 0) == 0 && l.find(blocked) != std::string::npos;
    }));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(game.cache.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"korvalo2"}) << "no temporary file is left behind";
}

TEST(ClipCache, AClipKeptByAnotherSynthesiserIsRenderedAgain) {
    TwoStarts game;
    const std::string recipe = *readRecipeFile(game.recipes.path() + "/chord.json");
    ClipCache older(game.cache.path() + "/korvalo2");
    ASSERT_TRUE(older.store("chord", ClipCache::keyOf(recipe, kSynthVersion + 1), *AudioClip::silent("chord", 0.4f)));
    auto library = game.start();
    EXPECT_FALSE(allZero(*library->get("chord"))) << "the other synthesiser's clip is not played";
    EXPECT_EQ(library->renderCount(), 1);
}

// A long clip plays from its cache entry's private copy: the entry truncated, copied over or removed while the
// game plays changes nothing that is heard (with the entry itself mapped, the next read of a page past a
// truncation would kill the game).
TEST(ClipCache, ALongClipPlaysOnWhenItsEntryChangesUnderIt) {
    TwoStarts game;
    std::vector<int16_t> original;
    {
        auto first = game.start();
        const auto pcm = first->get("drone")->pcm();
        original.assign(pcm.begin(), pcm.end());
    }
    const std::string entry = game.cache.path() + "/korvalo2/drone.pcm";
    struct Case {
        const char* label;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"truncated", [&] { std::filesystem::resize_file(entry, 40); }},
        {"copied over", [&] { std::ofstream(entry, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); }},
        {"removed", [&] { std::filesystem::remove(entry); }},
    };
    for (const Case& c : cases) {
        auto start = game.start();
        ClipPtr drone = start->get("drone");
        EXPECT_EQ(start->renderCount(), 0) << c.label << ": played from the cache";
        c.change();
        // Every value, as playing on to the end would read them.
        const std::vector<int16_t> heard(drone->pcm().begin(), drone->pcm().end());
        EXPECT_TRUE(heard == original) << c.label;
        // The next start does not trust what is left, and puts a sound entry back.
        auto next = game.start();
        EXPECT_TRUE(std::ranges::equal(next->get("drone")->pcm(), original)) << c.label;
        EXPECT_EQ(next->renderCount(), 1) << c.label;
    }
}

TEST(ClipCache, AFolderWhereAnEntryShouldBeIsClearedOnce) {
    TwoStarts game;
    const std::string entry = game.cache.path() + "/korvalo2/chord.pcm";
    std::filesystem::create_directories(entry + "/inside");
    clearLogRing();
    auto first = game.start();
    EXPECT_FALSE(allZero(*first->get("chord")));
    EXPECT_EQ(loggedErrorCount(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(entry)) << "the new entry took the folder's place";

    clearLogRing();
    auto second = game.start();
    EXPECT_FALSE(allZero(*second->get("chord")));
    EXPECT_EQ(second->renderCount(), 0);
    EXPECT_TRUE(recentLogLines().empty()) << "nothing to say on the next start";
}

TEST(ClipCache, TemporaryFilesOfAKilledWriteGoAtTheNextStart) {
    TwoStarts game;
    const std::string folder = game.cache.path() + "/korvalo2";
    std::filesystem::create_directories(folder);
    // A process that has ended: the write it left behind is nobody's.
    const pid_t gone = test::endedProcessId();
    ASSERT_GT(gone, 0);
    const std::string left = game.cache.write("korvalo2/drone.pcm.tmp-" + std::to_string(gone) + "-3", "half");
    // This process runs: a write of its own (or of another running copy of the game) is left alone.
    const std::string live = game.cache.write("korvalo2/chord.pcm.tmp-" + std::to_string(getpid()) + "-9", "busy");
    const std::string other = game.cache.write("korvalo2/notes.txt.tmp-" + std::to_string(gone) + "-1", "not ours");
    auto library = game.start();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other)) << "only the cache's own kind of file";
}

TEST(ClipCache, TheFolderFollowsXdgCacheHomeElseHome) {
    const std::string savedXdg = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* folder;
    };
    for (Case c : {Case{"/x/cache", "/home/p", "/x/cache/korvalo2"}, Case{nullptr, "/home/p", "/home/p/.cache/korvalo2"},
                   Case{"relative", "/home/p", "/home/p/.cache/korvalo2"}, Case{nullptr, nullptr, ""}}) {
        if (c.xdg) setenv("XDG_CACHE_HOME", c.xdg, 1);
        else unsetenv("XDG_CACHE_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        EXPECT_EQ(ClipCache::defaultFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
    setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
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
        const auto& s = values(*clip);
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
