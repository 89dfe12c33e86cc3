// Drawing costs: rasterising pictures, a busy frame at 1080 x 1920 on the software renderer, and the start-up
// of SDL with one window and one presented frame. Runs under SDL's offscreen driver unless SDL_VIDEODRIVER
// says otherwise.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MatchSprites.h"
#include "platform/core/Log.h"
#include "platform/draw/Svg.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Window.h"

namespace korvalo {
namespace {

std::string artPath(const char* name) { return std::string(KORVALO_SOURCE_DIR) + "/assets/art/" + name; }

void useOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

WindowSettings benchWindow() {
    WindowSettings settings;
    settings.width = 1080;
    settings.height = 1920;
    settings.vsync = false;
    return settings;
}

// range(0): 0 for a sprite-sized picture at 256 x 256, 1 for the whole pitch at 1080 x 1920.
void BM_RasteriseSvg(benchmark::State& state) {
    const bool pitch = state.range(0) == 1;
    const std::string path = artPath(pitch ? "pitch_level1.svg" : "player_body.svg");
    const int width = pitch ? 1080 : 256, height = pitch ? 1920 : 256;
    if (const Loaded<Image> first = rasteriseSvg(path, width, height); !first) {
        state.SkipWithError(("cannot rasterise " + path + ": " + first.error).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(rasteriseSvg(path, width, height).value);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_RasteriseSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

using bench::kMatchSprites;
using bench::SpriteKind;

// Frame cost of the pitch plus 200 sprites at 1080 x 1920. range(0): 0 upright sprites, 1 every sprite
// turned.
void BM_DrawMatchFrame(benchmark::State& state) {
    useOffscreenDriver();
    setLogToStderr(false);
    auto window = openSdlWindow(benchWindow());
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Renderer& renderer = window->renderer();
    const Camera camera;
    const float unit = renderer.pixelsPerWorldUnit(camera);
    PictureCache pictures;
    const auto upload = [&](const char* picture, float w, float h) {
        return renderer.upload(pictures.get(artPath(picture), static_cast<int>(w * unit + 0.5f),
                                            static_cast<int>(h * unit + 0.5f)));
    };
    const TextureId pitch = upload("pitch_level1.svg", camera.width(), camera.height);

    std::vector<TextureDraw> sprites;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-5.4f, 5.4f), y(-9.5f, 9.5f), angle(0, 360);
    const bool turned = state.range(0) == 1;
    for (const SpriteKind& kind : kMatchSprites) {
        const TextureId texture = upload(kind.picture, kind.width, kind.height);
        for (int i = 0; i < kind.count; ++i) {
            TextureDraw draw;
            draw.texture = texture;
            draw.centre = renderer.worldToPixel(camera, {x(random), y(random)});
            draw.size = {kind.width * unit, kind.height * unit};
            draw.angle = turned ? angle(random) : 0;
            draw.flipX = i % 2 == 1;
            sprites.push_back(draw);
        }
    }
    TextureDraw background;
    background.texture = pitch;
    background.centre = renderer.worldToPixel(camera, camera.centre);
    background.size = {camera.width() * unit, camera.height * unit};

    for (auto _ : state) {
        window->pollEvents();
        renderer.beginFrame(Color{0, 0, 0, 1});
        renderer.drawTexture(background);
        for (const TextureDraw& sprite : sprites) renderer.drawTexture(sprite);
        renderer.present();
    }
    state.SetLabel(std::string(renderer.name()) + ", " + std::to_string(sprites.size()) + " sprites");
}
BENCHMARK(BM_DrawMatchFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bare SDL program the game's start-up is compared with: video, a 1080 x 1920 window, a software
// renderer, one cleared and presented frame, and shutting it down.
void bareSdlFrame() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The same through our window back end.
bool windowFrame() {
    auto window = openSdlWindow(benchWindow());
    if (!window) return false;
    window->pollEvents();
    window->renderer().beginFrame(Color{0, 0, 0, 1});
    window->renderer().present();
    window.reset();
    SDL_Quit();
    return true;
}

// A fresh process of this program started with KORVALO_COLD_START=bare or =window does only that and exits,
// before benchmark's own main: so start-up includes loading every shared library, as a player's would.
constexpr const char* kColdStartVariable = "KORVALO_COLD_START";
const bool kColdStartChild = [] {
    const char* mode = std::getenv(kColdStartVariable);
    if (!mode) return false;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setLogToStderr(false);
    bool ok = true;
    if (std::string(mode) == "bare") {
        bareSdlFrame();
    } else {
        ok = windowFrame();
    }
    std::_Exit(ok ? 0 : 1);
}();

// range(0): 0 bare SDL, 1 our window. Wall time of starting the process until it exits.
void BM_ColdStartProcess(benchmark::State& state) {
    const std::string assignment =
        std::string(kColdStartVariable) + "=" + (state.range(0) == 0 ? "bare" : "window");
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e) environment.push_back(*e);
    environment.push_back(const_cast<char*>(assignment.c_str()));
    environment.push_back(nullptr);
    char name[] = "korvalo_bench";
    char* argv[] = {name, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environment.data()) != 0) {
            state.SkipWithError("cannot start a process");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up process failed");
            return;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "bare SDL program" : "our window");
}
BENCHMARK(BM_ColdStartProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The same start-ups inside this already running process: SDL's own work without loading libraries.
void BM_StartInProcess(benchmark::State& state) {
    useOffscreenDriver();
    setLogToStderr(false);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            bareSdlFrame();
        } else if (!windowFrame()) {
            state.SkipWithError("no window");
            return;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "bare SDL program" : "our window");
}
BENCHMARK(BM_StartInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace korvalo
