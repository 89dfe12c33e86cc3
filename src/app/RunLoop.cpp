#include "app/RunLoop.h"

#include <cstdio>
#include <iostream>

#include "app/AutoplayBot.h"
#include "app/Recorder.h"
#include "game/SceneIndex.h"
#include "game/MatchHooks.h"
#include "platform/app/Application.h"
#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/draw/Png.h"
#include "platform/draw/Svg.h"
#include "platform/ui/UiInput.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {
namespace {

constexpr Color kClearColor{0.02f, 0.05f, 0.03f, 1};

bool wantsFrames(const RunSettings& settings, const Script* script) {
    bool wanted = !settings.screenshot.empty();
    if (script)
        for (const ScriptLine& line : script->lines) wanted |= line.command == ScriptCommand::Screenshot;
    return wanted;
}

// Frames run since `first` that came before the one running now (or, between frames, all of them).
std::int64_t framesBefore(std::int64_t first) {
    const std::int64_t count = engine().time().frameCount - first;
    return engine().inFrame() ? count - 1 : count;
}

void printSummary(long frames) {
    char line[256];
    const Scene* scene = engine().scene();
    std::snprintf(line, sizeof line, "korvalo2: %ld frames, %.1f s of game time, scene %d", frames,
                  engine().time().gameTime, scene ? scene->buildIndex() : -1);
    std::string text = line;
    if (const MatchHooks* match = scene ? scene->findSystem<MatchHooks>() : nullptr; match && match->score)
        text += ", score " + match->score();
    std::cout << text << '\n' << std::flush;
}

}  // namespace

int runLoop(Backends& backends, const RunSettings& settings, const Script* script) {
    Window& window = *backends.window;
    Renderer& renderer = window.renderer();
    // A run with screenshots draws every frame, as a window on a display would: pictures load over the frames
    // that show them, so a frame drawn after undrawn ones could lack some. It reads back only the frames that
    // are written.
    const bool screenshots = wantsFrames(settings, script);
    renderer.setKeepLastFrame(screenshots);
    const auto showsFrames = [&] { return screenshots || window.showsFrames(); };

    Recorder recorder;
    if (!settings.record.empty()) {
        std::string error;
        if (!recorder.open(settings.record, engine().random().seed(), error)) {
            std::cerr << "korvalo2: " << error << '\n';
            return 2;
        }
    }

    const std::int64_t firstFrame = engine().time().frameCount;
    Camera camera;
    PictureCache pictures;
    SceneDrawer drawer(renderer, pictures);
    FrameHooks& hooks = engine().hooks();
    hooks = {};
    hooks.pollInput = [&] {
        window.pollEvents();
        input().beginFrame();
        recorder.frame(input(), framesBefore(firstFrame));
        if (input().keyDown(Key::Fullscreen)) window.toggleFullscreen();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
    hooks.appPaused = [&](bool paused) { recorder.appPaused(paused, framesBefore(firstFrame)); };
    bool drawn = false;
    hooks.draw = [&](float interpolation) {
        drawn = showsFrames();
        setOverlayDrawer(drawn ? &drawer : nullptr);
        if (!drawn) return;
        renderer.beginFrame(kClearColor);
        if (Scene* scene = engine().scene()) drawer.draw(*scene, camera, interpolation);
    };
    // Start-up is measured to the first frame of each scene, and a scene switch from the start of its
    // background load (bench/startup.sh and the window tests read these lines).
    hooks.loadStarted = [](int buildIndex) {
        logInfo("scene " + std::to_string(buildIndex) + ": background load started " +
                std::to_string(millisecondsSinceStart()) + " ms after start");
    };
    int lastPresentedScene = -1;
    int framesPresented = 0;
    hooks.present = [&] {
        if (!drawn) return;
        renderer.present();
        Scene* scene = engine().scene();
        if (scene && scene->buildIndex() != lastPresentedScene) {
            lastPresentedScene = scene->buildIndex();
            // With the process's peak memory so far, read after the frame is out: a first run's budget is
            // judged at the match's first frame.
            const long ms = millisecondsSinceStart();
            char peak[48] = "";
            if (const long kib = peakResidentKib(); kib > 0)
                std::snprintf(peak, sizeof peak, " (peak memory %.1f MiB)", static_cast<double>(kib) / 1024);
            logInfo("scene " + std::to_string(lastPresentedScene) + ": first frame presented " + std::to_string(ms) +
                    " ms after start" + peak);
        }
        // The icon comes once the first two frames are out (the loader's and, on a warm start, the main
        // menu's), so that neither waits for it. Through the picture cache, so that a warm start reads it back
        // instead of drawing the SVG.
        if (++framesPresented == 2) window.setIcon(pictures.get(picturePath("icon.svg"), 128, 128));
    };
    bool sceneLoaded = false;
    hooks.sceneLoaded = [&](Scene& scene) {
        sceneLoaded = true;
        // The bot passes the main menu and plays every match scene.
        const bool match = scene.findSystem<MatchHooks>() != nullptr;
        if (settings.autoplay && (scene.buildIndex() == kMainMenuScene || match))
            scene.create("Autoplay").addComponent<AutoplayBot>();
        // A new scene's pictures start rasterising on the workers before its first frame is drawn.
        if (showsFrames()) drawer.prefetch(scene, camera);
    };
    double frameSeconds = 0;
    hooks.frameEnd = [&] { backends.audio->frameEnd(frameSeconds); };
    engine().setBlockingLoads(backends.clock->deterministic());
    engine().loadSceneNow(0);

    long framesRun = 0;
    bool stop = false;
    auto frame = [&] {
        if (stop) return;
        frameSeconds = backends.clock->beginFrame();
        engine().runFrame(frameSeconds);
        ++framesRun;
        // A scene built at this frame's end shows its first frame at once rather than after a paced wait, and
        // so does one whose background preparation finishes during that wait (the loader's frame ends as soon
        // as the main menu is ready).
        backends.clock->endFrame((drawn && renderer.hasVsync()) || sceneLoaded, engine().time().targetFrameRate,
                                 [](double seconds) { return engine().waitForBackgroundLoad(seconds); });
        sceneLoaded = false;
        if (window.closeRequested() || app().quitRequested() || (settings.frames && framesRun >= *settings.frames))
            stop = true;
    };
    auto writeFrame = [&](const std::string& path, std::string& error) {
        const Image& shot = renderer.captureFrame();
        if (shot.empty()) {
            error = "no frame to write (wait a frame first)";
            return false;
        }
        if (writePng(path, shot, &error)) return true;
        error = "\"" + path + "\" " + error;
        return false;
    };

    int code = 0;
    if (script) {
        ScriptHost host;
        host.frame = frame;
        host.screenshot = writeFrame;
        // A run cut short by --frames may end inside any wait, so it keeps every frame.
        if (!settings.frames) host.keepFrames = [&](bool keep) { renderer.setKeepLastFrame(screenshots && keep); };
        host.screenshotAtEnd = !settings.screenshot.empty();
        host.output = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
        host.sceneLoad = [&](int buildIndex) { recorder.scene(buildIndex, framesBefore(firstFrame)); };
        std::string error;
        code = runScript(*script, host, error);
        if (code != 0) std::cerr << error << '\n';
    } else {
        while (!stop) frame();
    }
    std::string shotError;
    if (code == 0 && !settings.screenshot.empty() && !writeFrame(settings.screenshot, shotError)) {
        std::cerr << "korvalo2: the screenshot " << shotError << '\n';
        code = 1;
    }
    if (!recorder.finish(framesBefore(firstFrame))) {
        std::cerr << "korvalo2: the recording \"" << settings.record << "\" could not be written completely\n";
        if (code == 0) code = 1;
    }
    if (settings.summary) printSummary(framesRun);
    engine().reset();
    setOverlayDrawer(nullptr);
    hooks = {};
    return code;
}

}  // namespace korvalo
