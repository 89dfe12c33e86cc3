#include "app/Runner.h"

#include <cstdio>
#include <iostream>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/Script.h"
#include "app/WindowedRun.h"
#include "match/SP_Script.h"
#include "platform/physics/Physics.h"
#include "platform/app/Application.h"
#include "platform/app/Input.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiInput.h"
#include "scenes/SceneList.h"

namespace korvalo {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr long kDefaultHeadlessFrames = 3600;

// Scripts move the ball in play for test set-ups.
void installPlaceBall() {
    placeBallHandler() = [](float x, float y, float vx, float vy) {
        RigidBody* rb = SP_Script::ball.get();
        if (!rb) return false;
        rb->setPosition({x, y});
        rb->setVelocity({vx, vy});
        return true;
    };
}

void installInput() {
    engine().hooks().pollInput = [] {
        input().beginFrame();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
}

int runHeadless(const Options& o, const Script* script) {
    engine().hooks().frameEnd = [] { Mixer::instance().advance(kHeadlessFrame); };
    long framesRun = 0;
    bool stop = false;
    auto frame = [&] {
        if (stop) return;
        engine().runFrame(kHeadlessFrame);
        ++framesRun;
        if (app().quitRequested() || (o.frames && framesRun >= *o.frames)) stop = true;
    };
    if (script) {
        ScriptHost host;
        host.frame = frame;
        host.screenshot = [](const std::string&) { return false; };
        host.output = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
        std::string error;
        int code = runScript(*script, host, error);
        if (code != 0) std::cerr << error << '\n';
        return code;
    }
    long total = o.frames ? *o.frames : kDefaultHeadlessFrames;
    while (!stop && framesRun < total) frame();
    return 0;
}

}  // namespace

int runGame(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseCommandLine(argc, argv, o, error)) {
        std::cerr << "korvalo2: " << error << "\nRun korvalo2 --help for the options.\n";
        return 2;
    }
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    if (o.version) {
        std::cout << "korvalo2 " << app().appVersion() << " (" << app().engineName() << " "
                  << app().engineVersion() << ")\n";
        return 0;
    }
    Script script;
    if (!o.script.empty() && !loadScript(o.script, script, error)) {
        std::cerr << error << '\n';
        return 2;
    }
    settingsStore().open(o.settings.empty() ? SettingsStore::defaultPath() : o.settings);
    if (o.seed) engine().random().setSeed(*o.seed);
    app().setHeadless(o.headless);
    Mixer::instance().open(o.headless);
    registerGameScenes();
    installPlaceBall();
    if (o.autoplay)
        engine().hooks().sceneLoaded = [](Scene& scene) {
            if (scene.buildIndex() == 2) scene.create("Autoplay").addComponent<AutoplayBot>();
        };
    const Script* scriptToRun = o.script.empty() ? nullptr : &script;
    if (!o.headless) return runWindowed(o, scriptToRun, [] { engine().loadSceneNow(0); });
    installInput();
    engine().setBlockingLoads(true);
    engine().loadSceneNow(0);
    int code = runHeadless(o, scriptToRun);
    engine().reset();
    return code;
}

}  // namespace korvalo
