/*
 * Plays the game in a window by hanging input, drawing and presenting on the engine's frame hooks,
 * then running frames from a script or a plain loop. The hooks are installed before startGame(),
 * because that loads the first scene and the sceneLoaded hook has to see it. Both ways of playing
 * go through one frame lambda, which measures the elapsed time, paces the frame and decides when
 * to stop.
 */
#include "app/WindowedRun.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "app/Script.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceInfo.h"
#include "platform/app/Input.h"
#include "platform/app/SdlInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/draw/Png.h"
#include "platform/draw/SceneDrawer.h"
#include "platform/draw/Svg.h"
#include "platform/draw/Window.h"
#include "platform/ui/UiInput.h"

namespace korvalo {

int runWindowed(const Options& o, const Script* script, const std::function<void()>& startGame) {
    WindowSettings settings;
    settings.fullscreen = o.fullscreen;
    std::unique_ptr<Window> window = openWindow(settings);
    // Nothing has been hooked into the engine yet, so this early return has nothing to undo.
    if (!window) {
        std::cerr << "korvalo2: no window could be opened (no display?); run with --headless to play without one\n";
        return 1;
    }
    Renderer& renderer = window->renderer();
    std::string iconError;
    Image icon = rasteriseSvg(picturePath("icon.svg"), 128, 128, &iconError);
    // A failed icon is only logged: the empty image still goes to setIcon() and the game starts.
    if (icon.empty()) logError("the window icon cannot be drawn: " + iconError);
    window->setIcon(icon);
    bool wantsFrames = !o.screenshot.empty();
    if (script)
        for (const ScriptLine& line : script->lines) wantsFrames |= line.command == "screenshot";
    renderer.setKeepLastFrame(wantsFrames);
    app().setScreenSize(renderer.pixelWidth(), renderer.pixelHeight());
    // The renderer is what the device information can honestly name as the graphics device.
    GraphicsInfo graphics;
    graphics.deviceName = std::string("SDL ") + renderer.name() + " renderer";
    setGraphicsInfo(graphics);

    Camera camera;
    PictureCache pictures;
    SceneDrawer drawer(renderer, pictures);
    SdlInput sdlInput;
    sdlInput.start();
    FrameHooks& hooks = engine().hooks();
    hooks.pollInput = [&] {
        // The window's events reach sdlInput first, then the input frame begins, and the
        // fullscreen key and the UI dispatch are read from it last.
        window->pollEvents([&](const SDL_Event& e) { sdlInput.handleEvent(e, *window); });
        input().beginFrame();
        if (input().keyDown(Key::Fullscreen)) window->toggleFullscreen();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
    hooks.draw = [&](float interpolation) {
        renderer.beginFrame(Color{0.02f, 0.05f, 0.03f, 1});
        // Without a scene the frame is just the clear colour.
        if (Scene* scene = engine().scene()) drawer.draw(*scene, camera, interpolation);
    };
    // Start-up is measured to the first frame of each scene (bench/startup.sh reads these lines).
    int lastPresentedScene = -1;
    hooks.present = [&] {
        renderer.present();
        Scene* scene = engine().scene();
        // Compares build indexes, so loading the same scene again logs nothing: scenes 0, 1, 1, 0
        // give three lines.
        if (scene && scene->buildIndex() != lastPresentedScene) {
            lastPresentedScene = scene->buildIndex();
            logInfo("scene " + std::to_string(lastPresentedScene) + ": first frame presented " +
                    std::to_string(millisecondsSinceStart()) + " ms after start");
        }
    };
    // A new scene's pictures start rasterising on the workers before its first frame is drawn.
    auto toolsHook = hooks.sceneLoaded;
    // The hook installed earlier is copied and still runs first; assigning without the copy would
    // drop it.
    hooks.sceneLoaded = [&, toolsHook](Scene& scene) {
        if (toolsHook) toolsHook(scene);
        drawer.prefetch(scene, camera);
    };
    startGame();

    using Clock = std::chrono::steady_clock;
    // The clock starts after startGame(), so the first frame's dt does not include the loading
    // done there.
    auto last = Clock::now();
    long framesRun = 0;
    bool stop = false;
    auto frame = [&] {
        // A script may go on calling frame() after the stop, but the engine advances no further.
        if (stop) return;
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine().runFrame(dt);
        ++framesRun;
        if (!renderer.hasVsync()) {
            // Paced frames when the display does not wait for us.
            double target = 1.0 / std::max(1, engine().time().targetFrameRate);
            // At a target rate of 50 a frame has 20 ms: one that took 15 ms sleeps about 5, one
            // that took 25 does not sleep and the next is not shortened to catch up.
            double spent = std::chrono::duration<double>(Clock::now() - now).count();
            if (spent < target) std::this_thread::sleep_for(std::chrono::duration<double>(target - spent));
        }
        // Checked after the frame has run, so a frame limit of 0 still plays one.
        if (window->closeRequested() || app().quitRequested() || (o.frames && framesRun >= *o.frames)) stop = true;
    };
    auto writeFrame = [&](const std::string& path) {
        Image shot = renderer.captureFrame();
        return !shot.empty() && writePng(path, shot);
    };
    int code = 0;
    if (script) {
        ScriptHost host;
        host.frame = frame;
        host.screenshot = writeFrame;
        host.output = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
        std::string error;
        code = runScript(*script, host, error);
        if (code != 0) std::cerr << error << '\n';
    } else {
        while (!stop) frame();
    }
    // A failed script keeps its own exit code and writes no final picture.
    if (code == 0 && !o.screenshot.empty() && !writeFrame(o.screenshot)) {
        std::cerr << "korvalo2: could not write the screenshot \"" << o.screenshot << "\"\n";
        code = 1;
    }
    // The engine is reset while the window, drawer and hooks still exist; the hooks are then
    // emptied because they refer to locals that end with this function.
    engine().reset();
    hooks = {};
    return code;
}

}  // namespace korvalo
