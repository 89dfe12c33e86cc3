// Drawn frames of a replayed real match: runs a recorded script (tests/replays/, bench/replays/) through the
// game's own run loop with every frame drawn at 1080 x 1920 by SDL's software renderer (the offscreen video
// driver unless SDL_VIDEODRIVER says otherwise) on the simulated clock, so that the match plays exactly as
// recorded, and times each frame from its start to its present: input, logic, physics, drawing. Frames are
// sorted by what the screen shows (play, the pre-match dialogue, the pause menu, the match's other panels, the
// menus; a scene's first ten frames, which may wait for pictures still rasterising, apart as "scene start")
// and each group gets its median, 95th percentile and worst frame in milliseconds; the worst frame of play is
// the match's busiest moment. The figures are the main thread's processor time, which a busy machine's other
// work does not stretch (where the frame's work is done); the last column is the wall clock's 95th percentile.
// One process a replay: the game's class-wide values start as on launch.
//
// Usage: korvalo_replay_draw SCRIPT [--seed N] [--no-pitch-cache] [--frame-hashes FILE] [--save-frame N PNG]
//                            [--frame-times FILE]
// The seed defaults to the one the script's header names (--seed N); the run starts on an empty settings file.
// --no-pitch-cache draws the pitch under every dialogue frame anew (the figures without the frozen-pitch cache).
// --frame-hashes writes a line for each presented frame, its number and a hash of its pixels, so that two
// builds can be held against each other pixel for pixel (bench/compare-frames.sh); --save-frame writes frame N
// as PNG, to look at one that differs. Reading every frame back slows the frames: their figures are not the
// ones to quote then. --frame-times writes each timed frame's number, processor milliseconds and what it showed,
// to find the frames that make a figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Dump.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "platform/app/SettingsStore.h"
#include "platform/backend/headless/SilentAudioDevice.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/draw/Png.h"
#include "platform/view/SceneDrawer.h"
#include "scenes/SceneList.h"

namespace korvalo {
namespace {

// What a frame shows, as the figures group it.
std::string phaseOf(const nlohmann::json& dump) {
    if (!dump.contains("sp") && !dump.contains("mp")) return "menus";
    const nlohmann::json panels = dump.value("panels", nlohmann::json::object());
    const auto shown = [&](const char* name) { return panels.value(name, false); };
    if (shown("pause")) return "pause menu";
    if (shown("preMatch")) return "pre-match dialogue";
    for (const auto& [name, value] : panels.items())
        if (value.is_boolean() && value.get<bool>()) return "match panels";
    return "play";
}

struct Frame {
    double ms;      // processor time of the main thread
    double wallMs;  // wall clock
    long number;
};

constexpr long kSceneStartFrames = 10;

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The simulated clock, timing each frame from its start to its present and noting what it showed.
class TimingClock : public FrameClock {
public:
    explicit TimingClock(std::unique_ptr<FrameClock> inner) : inner_(std::move(inner)) {}
    double beginFrame() override {
        start_ = std::chrono::steady_clock::now();
        startCpu_ = threadMilliseconds();
        return inner_->beginFrame();
    }
    void endFrame(bool noWait, int targetFrameRate, const std::function<bool(double)>& wake) override {
        const double ms = threadMilliseconds() - startCpu_;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        ++frames_;
        // A frame that switched scenes (the match built at its end) is a load, not a drawn frame.
        Scene* scene = engine().scene();
        const int index = scene ? scene->buildIndex() : -1;
        if (index != lastScene_) sceneStart_ = frames_;
        else if (frames_ - sceneStart_ <= kSceneStartFrames) phases_["scene start"].push_back({ms, wall, frames_});
        else phases_[phaseOf(dumpState())].push_back({ms, wall, frames_});
        lastScene_ = index;
        if (presented_) presented_(frames_);
        inner_->endFrame(noWait, targetFrameRate, wake);
    }
    // Called after each frame is presented, with its number from 1.
    void onPresented(std::function<void(long)> presented) { presented_ = std::move(presented); }
    bool deterministic() const override { return inner_->deterministic(); }
    const std::map<std::string, std::vector<Frame>>& phases() const { return phases_; }

private:
    std::unique_ptr<FrameClock> inner_;
    std::chrono::steady_clock::time_point start_;
    double startCpu_ = 0;
    long frames_ = 0;
    long sceneStart_ = 0;
    int lastScene_ = -1;
    std::map<std::string, std::vector<Frame>> phases_;
    std::function<void(long)> presented_;
};

// FNV-1a over the frame's bytes: two frames that differ anywhere differ here too, all but surely.
std::uint64_t frameHash(const Image& frame) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : frame.rgba) hash = (hash ^ byte) * 1099511628211ull;
    return hash ^ (static_cast<std::uint64_t>(frame.width) << 32 | static_cast<std::uint32_t>(frame.height));
}

long seedFromHeader(const std::string& text) {
    std::smatch m;
    static const std::regex seed("--seed ([0-9]+)");
    return std::regex_search(text, m, seed) ? std::stol(m[1]) : 1;
}

int run(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: korvalo_replay_draw SCRIPT [--seed N] [--no-pitch-cache]\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    long seed = seedFromHeader(text.str());
    std::string hashesPath, savePath, timesPath;
    long saveFrame = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) seed = std::stol(argv[++i]);
        else if (arg == "--no-pitch-cache") setFrozenPitchKept(false);
        else if (arg == "--frame-hashes" && i + 1 < argc) hashesPath = argv[++i];
        else if (arg == "--frame-times" && i + 1 < argc) timesPath = argv[++i];
        else if (arg == "--save-frame" && i + 2 < argc) {
            saveFrame = std::stol(argv[++i]);
            savePath = argv[++i];
        }
        else {
            std::cerr << "korvalo_replay_draw: unknown option " << arg << '\n';
            return 2;
        }
    }
    Loaded<Script> script = parseScript(text.str());
    if (!script) {
        std::cerr << path << ": " << script.error << '\n';
        return 2;
    }

    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setLogToStderr(false);
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / ("korvalo-replay-draw-" + std::to_string(getpid()) + ".json");
    std::filesystem::remove(settings);
    settingsStore().open(settings.string());
    engine().random().setSeed(static_cast<std::uint64_t>(seed));
    registerGameScenes();

    WindowSettings window;
    window.width = 1080;
    window.height = 1920;
    window.vsync = false;
    Backends backends;
    backends.window = openSdlWindow(window);
    if (!backends.window) {
        std::cerr << "korvalo_replay_draw: no window\n";
        return 1;
    }
    backends.audio = openSilentAudioDevice();
    auto clock = std::make_unique<TimingClock>(makeSimulatedClock());
    TimingClock& timing = *clock;
    backends.clock = std::move(clock);
    std::ofstream hashes;
    if (!hashesPath.empty()) {
        hashes.open(hashesPath);
        if (!hashes) {
            std::cerr << "korvalo_replay_draw: cannot write " << hashesPath << '\n';
            return 2;
        }
    }
    Renderer& renderer = backends.window->renderer();
    if (hashes.is_open() || saveFrame >= 0) {
        timing.onPresented([&](long number) {
            // From the first frame on, each present keeps a copy of what it showed.
            renderer.setKeepLastFrame(true);
            const Image& frame = renderer.captureFrame();
            if (frame.empty()) return;
            if (hashes.is_open()) hashes << number << ' ' << std::hex << frameHash(frame) << std::dec << '\n';
            if (number == saveFrame) writePng(savePath, frame);
        });
    }

    // The script's dumps are not the report.
    std::ostringstream dumps;
    std::streambuf* out = std::cout.rdbuf(dumps.rdbuf());
    const int code = runLoop(backends, RunSettings{}, &*script);
    std::cout.rdbuf(out);
    std::filesystem::remove(settings);
    if (code != 0) {
        std::cerr << "korvalo_replay_draw: the replay failed\n";
        return code;
    }

    if (!timesPath.empty()) {
        std::vector<std::pair<const Frame*, const std::string*>> all;
        for (const auto& [phase, frames] : timing.phases())
            for (const Frame& frame : frames) all.emplace_back(&frame, &phase);
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first->number < b.first->number; });
        std::ofstream times(timesPath);
        for (const auto& [frame, phase] : all) times << frame->number << ' ' << frame->ms << ' ' << *phase << '\n';
        if (!times) std::cerr << "korvalo_replay_draw: cannot write " << timesPath << '\n';
    }
    std::printf("%s (seed %ld, %s)\n", path.c_str(), seed, backends.window->renderer().name());
    std::printf("  %-20s %7s %10s %10s %10s %12s %12s\n", "shown", "frames", "median ms", "p95 ms", "worst ms",
                "worst frame", "wall p95 ms");
    for (const auto& [phase, frames] : timing.phases()) {
        std::vector<Frame> sorted = frames;
        const auto quantile = [&](double q) { return std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size())); };
        std::sort(sorted.begin(), sorted.end(), [](const Frame& a, const Frame& b) { return a.wallMs < b.wallMs; });
        const double wallP95 = sorted[quantile(0.95)].wallMs;
        std::sort(sorted.begin(), sorted.end(), [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
        std::printf("  %-20s %7zu %10.3f %10.3f %10.3f %12ld %12.3f\n", phase.c_str(), sorted.size(),
                    sorted[quantile(0.5)].ms, sorted[quantile(0.95)].ms, sorted.back().ms, sorted.back().number, wallP95);
    }
    return 0;
}

}  // namespace
}  // namespace korvalo

int main(int argc, char** argv) { return korvalo::run(argc, argv); }
