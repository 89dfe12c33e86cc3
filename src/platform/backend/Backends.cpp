#include "platform/backend/Backends.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/app/DeviceInfo.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/headless/SilentAudioDevice.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Font.h"

namespace korvalo {
namespace {

void reportLibraries(const Renderer& renderer) {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    app().setLibraryVersions("SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
                             std::to_string(sdl.patch) + ", " + physicsLibraryVersion());
    // The renderer is what the device information can honestly name as the graphics device.
    GraphicsInfo graphics;
    graphics.deviceName = std::string("SDL ") + renderer.name() + " renderer";
    setGraphicsInfo(graphics);
}

}  // namespace

bool openDesktopBackends(const WindowSettings& settings, bool fixedStep, Backends& backends, std::string& error) {
    // The sound device first: its drivers may load libraries, and a load waits for any other, so the text
    // library's worker starts after it and loads while the window opens.
    backends.audio = openSdlAudioDevice();
    if (!backends.audio) backends.audio = openSilentAudioDevice();
    FontLibrary::loadInBackground();
    backends.window = openSdlWindow(settings);
    if (!backends.window) {
        error = "no window could be opened (no display?); run with --headless to play without one";
        return false;
    }
    reportLibraries(backends.window->renderer());
    backends.clock = fixedStep ? makeFixedStepClock() : makeWallClock();
    app().setLauncher({});
    return true;
}

bool openHeadlessBackends(const WindowSettings& settings, Backends& backends, std::string& error) {
    FontLibrary::loadInBackground();
    backends.window = openHeadlessWindow(settings);
    if (!backends.window) {
        error = "the headless frame could not be made (out of memory?)";
        return false;
    }
    reportLibraries(backends.window->renderer());
    backends.audio = openSilentAudioDevice();
    backends.clock = makeSimulatedClock();
    app().setLauncher([](const std::vector<std::string>& argv) {
        logInfo("open URL (no desktop in a headless run, not opened): " + argv.back());
        return true;
    });
    return true;
}

}  // namespace korvalo
