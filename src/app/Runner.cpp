/*
 * Takes the program from its arguments to its exit code. The arguments and the script are checked
 * before any back end opens, so a mistake in either ends with code 2 and no window; back ends that
 * fail to open give 1. After that the run is either the balancing report or the game's run loop.
 */
#include "app/Runner.h"

#include <iostream>

#include "app/Balance.h"
#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/backend/Backends.h"
#include "platform/core/Engine.h"
#include "platform/core/Memory.h"
#include "platform/physics/Physics.h"
#include "scenes/SceneList.h"

namespace korvalo {
namespace {

// Applies only to a headless run with neither --frames nor a script, which would otherwise have no
// set end.
constexpr long kDefaultHeadlessFrames = 3600;

}  // namespace

int runGame(int argc, char** argv) {
    keepLargeBlocksSeparate();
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
    // Without --script an empty script stands in, so the failure test below passes.
    Loaded<Script> script = o.script.empty() ? Loaded<Script>(Script{}) : loadScript(o.script);
    if (!script) {
        std::cerr << script.error << '\n';
        return 2;
    }
    // Decided by the option, not by the content: a script file with no lines still counts as a
    // script and ends the run at once, while null lets the loop run freely.
    const Script* scriptToRun = o.script.empty() ? nullptr : &*script;

    // The one place that tells a headless run from a run in a window: the back ends it is given.
    WindowSettings window;
    window.fullscreen = o.fullscreen;
    Backends backends;
    const bool opened = o.headless ? openHeadlessBackends(window, backends, error)
                                   : openDesktopBackends(window, !o.record.empty(), backends, error);
    if (!opened) {
        std::cerr << "korvalo2: " << error << '\n';
        return 1;
    }
    // The report returns before the settings file is opened. Values not given on the command line
    // keep the defaults of BalanceSettings.
    if (o.balance) {
        BalanceSettings balance;
        balance.matches = *o.balance;
        if (o.balanceMinutes) balance.minutes = *o.balanceMinutes;
        if (o.seed) balance.seed = *o.seed;
        if (o.balanceLevel) balance.level = *o.balanceLevel;
        registerGameScenes();
        std::cout << balanceTable(playBalance(backends, balance, std::cerr)) << std::flush;
        AudioLibrary::instance().waitForPrefetch();
        return 0;
    }
    settingsStore().open(o.settings.empty() ? SettingsStore::defaultPath() : o.settings);
    // Has to come before runLoop, which loads the first scene and copies the generator's seed into
    // a recording's header.
    if (o.seed) engine().random().setSeed(*o.seed);
    registerGameScenes();

    RunSettings run;
    run.frames = o.frames;
    if (!run.frames && o.headless && !scriptToRun) run.frames = kDefaultHeadlessFrames;
    run.screenshot = o.screenshot;
    run.record = o.record;
    run.autoplay = o.autoplay;
    // Scripts print their dump and tree results on standard output, so a scripted run adds no
    // summary there.
    run.summary = o.headless && !scriptToRun;
    const int code = runLoop(backends, run, scriptToRun);
    // Sounds still rendering in the background use the synthesiser's tables, which go when the program ends:
    // the run ends once they are done.
    AudioLibrary::instance().waitForPrefetch();
    return code;
}

}  // namespace korvalo
