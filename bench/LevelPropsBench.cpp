// Every level's props at their busiest in both match scenes: drawn at 1080 x 1920 on the software renderer
// (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise), the tornado held crossing the middle of the
// pitch, the storm's tint on, the lights and the bonfire running; and the headless frame of each level with
// its props, logic and physics only. Each frame is timed on its own: the counters give the median, the 95th
// percentile and the worst frame in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchDraw.h"
#include "BenchInput.h"
#include "app/AutoplayBot.h"
#include "match/SP_Script.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenery/Tornado.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/TwoPlayerScene.h"
#include "two_player/MP_Script.h"

namespace korvalo {
namespace {

constexpr int kPropsBenchScene = 96;

// The tornado kept on the visible stretch of its crossing, so that every measured frame draws and pushes it.
void holdTornadoInSight(Scene& scene) {
    if (auto* tornado = scene.findObjectOfType<Tornado>(); tornado && (tornado->t < 0.35f || tornado->t > 0.65f))
        tornado->t = 0.35f;
}

// Runs one frame per iteration and reports the frames' median, 95th percentile and worst in milliseconds.
void timeFrames(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        holdTornadoInSight(*engine().scene());
        const auto start = std::chrono::steady_clock::now();
        engine().runFrame(1.0 / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["worst_ms"] = ms.back();
}

// The match on `level`, the two-player one when `twoPlayer`: with the bot confirming, serving and playing, or
// held at its pre-match dialogue.
void openLevelMatch(int level, bool twoPlayer, bool dialogue) {
    setLogToStderr(false);
    settingsStore().open("/tmp/korvalo-bench-props-settings.json");
    settingsStore().deleteAll();
    settingsStore().setInt("openLevels", 6);
    settingsStore().setInt("currentLevel", level);
    settingsStore().setInt("levelID", level);
    engine().reset();
    installBenchInput();
    SP_Script::ball = nullptr;
    MP_Script::ball = nullptr;
    void (*build)(Scene&) = twoPlayer ? buildTwoPlayerScene : buildSinglePlayerScene;
    engine().registerScene(kPropsBenchScene, {twoPlayer ? "TwoPlayer" : "SinglePlayer", [build, dialogue](Scene& s) {
                                                  build(s);
                                                  if (!dialogue) s.create("Autoplay").addComponent<AutoplayBot>().continueDelay = 1;
                                              }, {}});
    engine().loadSceneNow(kPropsBenchScene);
}

// range(0): the level, 0 to 5. range(1): 1 holds the pre-match dialogue open over the pitch, 0 plays on.
// range(2): 1 the two-player match, 0 the single-player one.
void BM_DrawLevelProps(benchmark::State& state) {
    std::unique_ptr<Window> window = openBenchWindow(false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    openLevelMatch(static_cast<int>(state.range(0)), state.range(2) == 1, state.range(1) == 1);
    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    const Camera camera;
    installDrawHooks(renderer, drawer, camera);
    // The bot has confirmed the dialogue and served by then; every picture is rasterised.
    for (int i = 0; i < 120; ++i) engine().runFrame(1.0 / 60);
    timeFrames(state);
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().hooks() = {};
    engine().reset();
    settingsStore().deleteAll();
}
BENCHMARK(BM_DrawLevelProps)
    ->ArgNames({"level", "dialogue", "two_player"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {0, 1}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// range(0): the level; range(1): 1 the two-player match. The headless match with the bot playing: logic,
// physics and the props' behaviour.
void BM_HeadlessLevelProps(benchmark::State& state) {
    openLevelMatch(static_cast<int>(state.range(0)), state.range(1) == 1, false);
    for (int i = 0; i < 120; ++i) engine().runFrame(1.0 / 60);
    timeFrames(state);
    engine().hooks() = {};
    engine().reset();
    settingsStore().deleteAll();
}
BENCHMARK(BM_HeadlessLevelProps)
    ->ArgNames({"level", "two_player"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalo
