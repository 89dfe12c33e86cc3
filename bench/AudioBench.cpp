// Audio costs: the device callback's mix of a busy moment, and the time each recipe takes to render (which a
// scene load spends on worker threads).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"

using namespace korvalo;

namespace {

// One 1024-frame buffer (21 ms of sound) with 16 voices playing at once, every one resampled at its own pitch.
void BM_MixerCallback16Voices(benchmark::State& state) {
    std::vector<float> tone(AudioClip::kSampleRate);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * static_cast<float>((i % 200) < 100 ? 1 : -1);
    auto mono = std::make_shared<const AudioClip>("mono", 1, tone);
    std::vector<float> both(tone.size() * 2);
    for (size_t i = 0; i < tone.size(); ++i) both[2 * i] = both[2 * i + 1] = tone[i];
    auto stereo = std::make_shared<const AudioClip>("stereo", 2, both);
    std::vector<VoicePtr> voices;
    for (int v = 0; v < 16; ++v) {
        auto voice = AudioVoice::create();
        voice->setClip(v % 4 == 0 ? stereo : mono);
        voice->setPitch(0.7f + 0.05f * static_cast<float>(v));
        voice->setVolume(0.5f);
        voice->setLoop(true);
        voice->play();
        voices.push_back(voice);
    }
    std::vector<float> out(Mixer::kBufferFrames * Mixer::kChannels);
    for (auto _ : state) {
        Mixer::instance().mix(out.data(), Mixer::kBufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Mixer::kBufferFrames);
}
BENCHMARK(BM_MixerCallback16Voices);

void renderOne(benchmark::State& state, const std::string& name) {
    AudioLibrary library(assetPath("audio"));
    const std::string path = library.recipePath(name);
    for (auto _ : state) benchmark::DoNotOptimize(renderRecipeFile(path, name).value);
}

// Each of the game's recipes on its own: BM_RenderRecipe/<name>.
const int registered = [] {
    for (const std::string& name : AudioLibrary(assetPath("audio")).recipeNames())
        benchmark::RegisterBenchmark(("BM_RenderRecipe/" + name).c_str(), renderOne, name)->Unit(benchmark::kMillisecond);
    return 0;
}();

// Everything at once, as a start-up prefetch would do it.
void BM_PrefetchAllRecipes(benchmark::State& state) {
    for (auto _ : state) {
        AudioLibrary library(assetPath("audio"));
        library.prefetch(library.recipeNames());
        library.waitForPrefetch();
    }
}
BENCHMARK(BM_PrefetchAllRecipes)->Unit(benchmark::kMillisecond);

}  // namespace
