// Frame cost of drawing a running scene at 1080 x 1920 with the software renderer (SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise): the pitch, 200 sprites of a busy match, 10 labels and a panel,
// through the scene drawer with its traversal, sorting and caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchDraw.h"
#include "BenchInput.h"
#include "MatchSprites.h"
#include "app/AutoplayBot.h"
#include "menus/DEBUG_TOOLS.h"
#include "menus/Meditate.h"
#include "menus/PauseMenuScript.h"
#include "platform/app/SettingsStore.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/ScreenTint.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/draw/Window.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "platform/view/SceneDrawer.h"
#include "scenery/MM_Move.h"
#include "scenery/Tornado.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/TwoPlayerScene.h"

namespace korvalo {
namespace {

constexpr int kBenchScene = 97;

using bench::kMatchSprites;
using bench::SpriteKind;

void buildMatchLikeScene(Scene& s, bool turned, bool withPanel) {
    SceneObject& pitch = s.create("pitch");
    SpriteRenderer& background = pitch.addComponent<SpriteRenderer>();
    background.picture = "pitch_level1.svg";
    background.size = {11.25f, 20};
    background.sortingOrder = -10;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-5.4f, 5.4f), y(-9.5f, 9.5f), angle(0, 360);
    for (const SpriteKind& kind : kMatchSprites) {
        for (int i = 0; i < kind.count; ++i) {
            SceneObject& o = s.create(kind.picture);
            o.transform().setLocalPosition({x(random), y(random)});
            if (turned) o.transform().setLocalEulerAngles({0, 0, angle(random)});
            SpriteRenderer& sprite = o.addComponent<SpriteRenderer>();
            sprite.picture = kind.picture;
            sprite.size = {kind.width, kind.height};
            sprite.flipX = i % 2 == 1;
        }
    }

    SceneObject& canvas = s.create("Canvas");
    stretchToParent(canvas.addComponent<UiRect>());
    // A translucent panel behind the labels: blending its 1000 x 260 pixels is most of what it costs.
    SceneObject& panel = s.create("panel", &canvas);
    UiRect& panelRect = panel.addComponent<UiRect>();
    panelRect.anchoredPosition = {0, -800};
    panelRect.size = {1000, 260};
    if (withPanel) panel.addComponent<UiImage>().color = Color{0, 0, 0, 0.4f};
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = s.create("label", &canvas);
        UiRect& rect = o.addComponent<UiRect>();
        rect.anchoredPosition = {0, -900.0f + 180.0f * static_cast<float>(i)};
        rect.size = {900, 120};
        TextLabel& label = o.addComponent<TextLabel>();
        label.text = "<color=orange>" + std::to_string(i) + "</color> : 2  Score";
        label.fontSize = 60;
    }
}

// range(0): 0 upright sprites, 1 every sprite turned. range(1): 1 changes one label's text every frame (a
// ticking clock), 0 leaves the scene as it is. range(2): 1 adds the translucent panel. range(3): 1 draws into
// the headless renderer, which draws no pixels: what the drawer itself costs (walking the scene, sorting,
// caches).
void BM_DrawScene(benchmark::State& state) {
    auto window = openBenchWindow(state.range(3) == 1);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    const bool turned = state.range(0) == 1;
    const bool ticking = state.range(1) == 1;
    const bool withPanel = state.range(2) == 1;
    engine().reset();
    engine().registerScene(kBenchScene,
                           {"bench", [&](Scene& s) { buildMatchLikeScene(s, turned, withPanel); }, {}});
    engine().loadSceneNow(kBenchScene);
    Scene& scene = *engine().scene();
    TextLabel* clock = scene.findObjectOfType<TextLabel>();

    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    const Camera camera;
    const auto drawFrame = [&] {
        window->pollEvents();
        renderer.beginFrame(Color{0, 0, 0, 1});
        drawer.draw(scene, camera, 0.5f);
        renderer.present();
    };
    drawFrame();  // rasterises the pictures and the text once

    int second = 0;
    for (auto _ : state) {
        if (ticking) clock->text = "0" + std::to_string(second++ % 60) + ":00";
        drawFrame();
    }
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().reset();
}
BENCHMARK(BM_DrawScene)
    ->ArgNames({"turned", "ticking", "panel", "headless"})
    ->Args({0, 0, 0, 0})
    ->Args({1, 0, 0, 0})
    ->Args({0, 1, 0, 0})
    ->Args({0, 0, 1, 0})
    ->Args({1, 1, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Frame times of a benchmark's iterations, for the budget's 95th percentile.
class FrameTimes {
  public:
    explicit FrameTimes(benchmark::State& state) : state_(state) { times_.reserve(4096); }
    // Times one frame.
    template <class Frame>
    void run(Frame&& frame) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        times_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ~FrameTimes() {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        state_.counters["p95_ms"] = times_[std::min(times_.size() - 1, times_.size() * 95 / 100)];
    }

  private:
    benchmark::State& state_;
    std::vector<double> times_;
};

// What the scenery's effects add to the match-like frame of BM_DrawScene (upright, no panel). range(0): 0
// nothing (the baseline), 1 two dummies falling over (tilted about x, foreshortened anew every frame), 2 a
// thunderstorm's tint over the whole pitch, 3 a bonfire and lights: three additive emitters of about 200
// sparks, 4 all of them. Logic runs, so the sparks live and die and the dummies fall.
void BM_DrawSceneryEffects(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    auto window = openBenchWindow(false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    engine().reset();
    std::vector<Transform*> dummies;
    engine().registerScene(kBenchScene, {"bench", [&](Scene& s) {
        buildMatchLikeScene(s, false, false);
        if (effect == 1 || effect == 4)
            for (const float x : {-2.0f, 2.0f}) {
                SceneObject& dummy = s.create("dummy");
                dummy.transform().setLocalPosition({x, 3});
                SpriteRenderer& body = dummy.addComponent<SpriteRenderer>();
                body.picture = "player_body.svg";
                body.size = {1.2f, 1.2f};
                dummies.push_back(&dummy.transform());
            }
        if (effect == 2 || effect == 4) {
            ScreenTint& tint = s.create("storm").addComponent<ScreenTint>();
            tint.color = Color{0.05f, 0.05f, 0.15f, 0.45f};
        }
        if (effect == 3 || effect == 4)
            for (const float x : {-3.0f, 0.0f, 3.0f}) {
                SceneObject& fire = s.create("fire");
                fire.transform().setLocalPosition({x, -6});
                ParticleEmitter& sparks = fire.addComponent<ParticleEmitter>();
                sparks.blendMode = BlendMode::Additive;
                sparks.direction = 90;
                sparks.spread = 40;
                sparks.startSpeed = 2;
                sparks.emissionRate = 60;
                sparks.startLifetime = 1.1f;
                sparks.startSize = 0.4f;
                sparks.colorOverLifetime = {{0, Color{1, 0.8f, 0.3f, 1}}, {1, Color{1, 0.2f, 0, 0}}};
            }
    }, {}});
    engine().loadSceneNow(kBenchScene);
    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    const Camera camera;
    installDrawHooks(renderer, drawer, camera);
    int frame = 0;
    const auto step = [&] {
        // A fall over and up again in 18 steps of 5 degrees.
        const float tilt = static_cast<float>(frame++ % 36) * 5.0f;
        for (Transform* t : dummies) t->setLocalEulerAngles({tilt > 90 ? 180 - tilt : tilt, 0, 0});
        engine().runFrame(1.0 / 60);
    };
    for (int i = 0; i < 60; ++i) step();
    {
        FrameTimes times(state);
        for (auto _ : state) times.run(step);
    }
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().hooks() = {};
    engine().reset();
}
BENCHMARK(BM_DrawSceneryEffects)->ArgNames({"effect"})->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A dialogue card with six buttons and their labels over the pitch at 1080 x 1920, as the two-player
// scene shows the top player's: range(0) 0 upright, 1 turned half round (read from the top edge), 2 turned
// a quarter.
void BM_DrawTurnedPanel(benchmark::State& state) {
    const float turn = state.range(0) == 0 ? 0.0f : state.range(0) == 1 ? 180.0f : 90.0f;
    auto window = openBenchWindow(false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    engine().reset();
    engine().registerScene(kBenchScene, {"bench", [turn](Scene& s) {
        SceneObject& pitch = s.create("pitch");
        SpriteRenderer& background = pitch.addComponent<SpriteRenderer>();
        background.picture = "pitch_level1.svg";
        background.size = {11.25f, 20};
        SceneObject& card = s.create("card");
        UiRect& rect = card.addComponent<UiRect>();
        rect.size = {960, 1280};
        card.transform().setLocalEulerAngles({0, 0, turn});
        card.addComponent<UiImage>().picture = "dialogue.svg";
        for (int i = 0; i < 6; ++i) {
            SceneObject& button = s.create("button", &card);
            UiRect& r = button.addComponent<UiRect>();
            r.size = {700, 140};
            r.anchoredPosition = {0, -450.0f + 180.0f * static_cast<float>(i)};
            button.addComponent<UiImage>().picture = "button.svg";
            button.addComponent<Button>();
            TextLabel& label = button.addComponent<TextLabel>();
            label.text = "LEVEL " + std::to_string(i + 1);
            label.fontSize = 60;
        }
    }, {}});
    engine().loadSceneNow(kBenchScene);
    Scene& scene = *engine().scene();
    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    const Camera camera;
    const auto drawFrame = [&] {
        renderer.beginFrame(Color{0, 0, 0, 1});
        drawer.draw(scene, camera, 1);
        renderer.present();
    };
    drawFrame();
    {
        FrameTimes times(state);
        for (auto _ : state) times.run(drawFrame);
    }
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().reset();
}
BENCHMARK(BM_DrawTurnedPanel)->ArgNames({"turn"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Runs the scene that `build` makes with its logic and its drawing: `warmUp` frames first, with `prepare`
// after the first of them, then one frame per iteration.
void measureDrawnScene(benchmark::State& state, std::function<void(Scene&)> build, int warmUp,
                       std::function<void(Scene&)> prepare = {}) {
    auto window = openBenchWindow(false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    engine().reset();
    installBenchInput();
    engine().registerScene(kBenchScene, {"bench", std::move(build), {}});
    engine().loadSceneNow(kBenchScene);
    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    setOverlayDrawer(&drawer);
    const Camera camera;
    installDrawHooks(renderer, drawer, camera);
    engine().runFrame(1.0 / 60);
    if (prepare) prepare(*engine().scene());
    for (int i = 1; i < warmUp; ++i) engine().runFrame(1.0 / 60);
    for (auto _ : state) engine().runFrame(1.0 / 60);
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().hooks() = {};
    engine().reset();
}

// The real single-player match drawn at 1080 x 1920 with logic and physics running: what a frame of the game
// costs on the software renderer. range(0): 0 with the ball in play (after 120 frames the bot has confirmed the
// pre-match dialogue and served), 1 with the pre-match dialogue showing over the pitch.
void BM_DrawSinglePlayerMatch(benchmark::State& state) {
    const bool dialogue = state.range(0) == 1;
    measureDrawnScene(
        state,
        [dialogue](Scene& s) {
            buildSinglePlayerScene(s);
            if (!dialogue) s.create("Autoplay").addComponent<AutoplayBot>();
        },
        120);
}
BENCHMARK(BM_DrawSinglePlayerMatch)->ArgNames({"dialogue"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Turns its object about x by 5 degrees every frame, from standing to lying and back: a dummy that keeps
// falling, also while the match is frozen behind a dialogue.
class KeepFalling : public Component {
    K_COMPONENT(KeepFalling)
    void onFrame() override {
        const float tilt = static_cast<float>(frame_++ % 36) * 5.0f;
        transform().setLocalEulerAngles({75 - (tilt > 90 ? 180 - tilt : tilt), 0, 0});
    }

  private:
    int frame_ = 0;
};

// The real two-player match drawn at 1080 x 1920 with logic and physics running. range(0): 0 with the ball in
// play (the bot confirms, serves and works all four flippers), 1 with the pre-match dialogue open over the
// pitch and the lower dummy falling over and over.
void BM_DrawTwoPlayerMatch(benchmark::State& state) {
    const bool dialogue = state.range(0) == 1;
    measureDrawnScene(
        state,
        [dialogue](Scene& s) {
            buildTwoPlayerScene(s);
            if (dialogue)
                s.find("DummyLower")->addComponent<KeepFalling>();
            else
                s.create("Autoplay").addComponent<AutoplayBot>();
        },
        120);
}
BENCHMARK(BM_DrawTwoPlayerMatch)->ArgNames({"dialogue"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The match frozen at its continue button at 1080 x 1920 in developer mode: range(0) 0 with no panel (what the
// panels add to), 1 the pause menu over the pitch with the frame-rate readout on, 2 the dialogue over the
// pause menu, 3 the options panel over it.
void BM_DrawPausedMatch(benchmark::State& state) {
    const int layer = static_cast<int>(state.range(0));
    settingsStore().open("/tmp/korvalo-bench-pause-settings.json");
    settingsStore().deleteAll();
    settingsStore().setString("fastRestart", "yes");
    settingsStore().setString("cheatsEnabled", "yes");
    measureDrawnScene(state, buildSinglePlayerScene, 10, [layer](Scene& scene) {
        auto* menu = scene.findObjectOfType<PauseMenuScript>();
        if (layer == 0) return;
        menu->PauseMenuDialogueEnable();
        if (menu->dt) menu->dt->fpsBool = true;
        if (layer == 2) menu->DialogueEnable("mm");
        if (layer == 3) menu->OptionsDialogueEnable();
    });
    settingsStore().deleteAll();
}
BENCHMARK(BM_DrawPausedMatch)->ArgNames({"layer"})->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The main menu drawn at 1080 x 1920 on the software renderer with the menu's logic running. range(0): 0 is a
// first launch, its options panel open over the backdrop and the buttons; 1 the plain menu with the yin-yang
// held and spinning (a turned sprite redrawn every frame).
void BM_DrawMainMenu(benchmark::State& state) {
    const bool spinning = state.range(0) == 1;
    settingsStore().open("/tmp/korvalo-bench-menu-settings.json");
    settingsStore().deleteAll();
    if (spinning) settingsStore().setString("OptionsToggle", "OFF");
    measureDrawnScene(state, buildMainMenuScene, 10, [spinning](Scene& scene) {
        if (!spinning) return;
        if (SceneObject* hold = scene.find("Canvas/MM_elements/YinYangHold"))
            hold->getComponent<PointerRegion>()->press(0);
    });
    settingsStore().deleteAll();
}
BENCHMARK(BM_DrawMainMenu)->ArgNames({"spinning"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The main menu's rolling backdrop drawn at 1080 x 1920 on the software renderer, its logic running: the ball
// spinning, the textures scrolling, the floodlights sliding and the trees drifting. range(0): 0 the plain menu
// over it, 1 the hidden-menu mode (the backdrop alone, as a player leaves it for hours), 2 the hidden-menu
// mode after six hours of game time run headless first (1.3 million frames, not drawn), which must cost and
// look the same as the first minute. Reports the 95th percentile of the drawn frames.
void BM_DrawMainMenuBackdrop(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    settingsStore().open("/tmp/korvalo-bench-backdrop-settings.json");
    settingsStore().deleteAll();
    settingsStore().setString("OptionsToggle", "OFF");
    auto window = openBenchWindow(false);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    engine().reset();
    installBenchInput();
    engine().registerScene(kBenchScene, {"bench", buildMainMenuScene, {}});
    engine().loadSceneNow(kBenchScene);
    engine().runFrame(1.0 / 60);
    if (mode > 0) engine().scene()->findObjectOfType<Meditate>()->Hide_MM();
    if (mode == 2)
        for (int frame = 0; frame < 6 * 3600 * 60; ++frame) engine().runFrame(1.0 / 60);
    PictureCache pictures;
    Renderer& renderer = window->renderer();
    SceneDrawer drawer(renderer, pictures);
    const Camera camera;
    engine().hooks().draw = [&](float interpolation) {
        renderer.beginFrame(Color{0, 0, 0, 1});
        drawer.draw(*engine().scene(), camera, interpolation);
    };
    engine().hooks().present = [&] { renderer.present(); };
    for (int i = 0; i < 10; ++i) engine().runFrame(1.0 / 60);
    {
        FrameTimes times(state);
        for (auto _ : state) times.run([] { engine().runFrame(1.0 / 60); });
    }
    state.counters["trees"] = static_cast<double>(engine().scene()->findObjectsOfType<MM_Move>().size());
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(renderer.drawCount()) + " quads");
    engine().hooks() = {};
    engine().reset();
    settingsStore().deleteAll();
}
BENCHMARK(BM_DrawMainMenuBackdrop)->ArgNames({"hidden"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Each level's busiest frame at 1080 x 1920 in software: the match with its hazards, the bot serving and
// playing, the tornado held over the middle of the pitch, effects on. range(0) the level (0 to 5), range(1) 1
// with the pause menu's dialogue open over the running match's last frame.
void BM_DrawLevelHazards(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool dialogue = state.range(1) == 1;
    settingsStore().open("/tmp/korvalo-bench-hazard-settings.json");
    settingsStore().deleteAll();
    settingsStore().setInt("openLevels", 6);
    settingsStore().setInt("currentLevel", level);
    settingsStore().setString("effects", "on");
    measureDrawnScene(
        state,
        [](Scene& s) {
            buildSinglePlayerScene(s);
            s.create("Autoplay").addComponent<AutoplayBot>();
        },
        240,
        [dialogue](Scene& scene) {
            for (Tornado* tornado : scene.findObjectsOfType<Tornado>()) {
                tornado->tornadoBool = false;
                tornado->transform().setLocalPosition({1, 1});
            }
            if (dialogue)
                if (auto* menu = scene.findObjectOfType<PauseMenuScript>()) menu->DialogueEnable("mm");
        });
    settingsStore().deleteAll();
}
BENCHMARK(BM_DrawLevelHazards)
    ->ArgNames({"level", "dialogue"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalo
