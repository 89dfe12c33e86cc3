// Headless frame cost of the single-player match with the ball in play: logic and physics, the bot at the
// flippers so that the ball keeps moving.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchInput.h"
#include "app/AutoplayBot.h"
#include "match/SP_Script.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/TwoPlayerScene.h"
#include "two_player/MP_Script.h"

namespace korvalo {
namespace {

void startMatch() {
    setLogToStderr(false);
    engine().reset();
    installBenchInput();
    SP_Script::ball = nullptr;
    engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, {}});
    // Taps continue at once after a lost ball and restarts each match at once, so nearly every frame has the
    // ball in play.
    engine().hooks().sceneLoaded = [](Scene& scene) { scene.create("Bot").addComponent<AutoplayBot>().continueDelay = 1; };
    engine().loadSceneNow(2);
    for (int i = 0; i < 120; ++i) engine().runFrame(1.0 / 60);  // the pre-match dialogue, kick-off
}

void BM_MatchFrame(benchmark::State& state) {
    startMatch();
    std::int64_t withBall = 0;
    for (auto _ : state) {
        engine().runFrame(1.0 / 60);
        withBall += SP_Script::ball ? 1 : 0;
    }
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Simulated seconds of match per wall second.
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
    state.counters["ball_in_play"] = static_cast<double>(withBall) / static_cast<double>(state.iterations());
    engine().reset();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

// The same on each level, range(0), with its hazards running (effects on): the tornado's pushes, the storm's
// measurements, the props' routines.
void BM_MatchFrameOnLevel(benchmark::State& state) {
    settingsStore().open("/tmp/korvalo-bench-level-settings.json");
    settingsStore().deleteAll();
    settingsStore().setInt("openLevels", 6);
    settingsStore().setInt("currentLevel", static_cast<int>(state.range(0)));
    startMatch();
    for (auto _ : state) engine().runFrame(1.0 / 60);
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine().reset();
    settingsStore().deleteAll();
}
BENCHMARK(BM_MatchFrameOnLevel)->ArgNames({"level"})->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The two-player match, logic and physics: the bot works all four flippers, taps continue at once after each
// goal and restarts each match at once.
void BM_TwoPlayerFrame(benchmark::State& state) {
    setLogToStderr(false);
    engine().reset();
    installBenchInput();
    MP_Script::ball = nullptr;
    engine().registerScene(3, {"TwoPlayer", buildTwoPlayerScene, {}});
    engine().hooks().sceneLoaded = [](Scene& scene) { scene.create("Bot").addComponent<AutoplayBot>().continueDelay = 1; };
    engine().loadSceneNow(3);
    for (int i = 0; i < 120; ++i) engine().runFrame(1.0 / 60);
    std::int64_t withBall = 0;
    for (auto _ : state) {
        engine().runFrame(1.0 / 60);
        withBall += MP_Script::ball ? 1 : 0;
    }
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60, benchmark::Counter::kIsRate);
    state.counters["ball_in_play"] = static_cast<double>(withBall) / static_cast<double>(state.iterations());
    engine().hooks() = {};
    engine().reset();
    MP_Script::ball = nullptr;
}
BENCHMARK(BM_TwoPlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalo
