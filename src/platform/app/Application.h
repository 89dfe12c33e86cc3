#pragma once
// Application services the game calls: quit, opening links, version strings, screen size and the screen's
// sleep time-out. One instance per run, reached through app().
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace korvalo {

class Application {
  public:
    // Screen sleep time-outs, as the game sets them: the screen never dims, or it follows the desktop's
    // setting.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    // Asks the frame loop to end the run after the current frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens a link in the desktop's browser or mail program through xdg-open (an argument vector, no shell).
    // Every URL asked for is recorded in openedUrls(). Only the schemes http, https and mailto are handed to
    // the launcher; any other is refused with an error line. False when the link was refused or the launcher
    // could not start (no xdg-open), so that the game can tell the player.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // "Linux" on this build.
    std::string platformName() const;
    // The game's version, "0.1.0".
    std::string appVersion() const;
    // "Korvalo platform": the engine's name, shown on the About page as "<name> version: <version>".
    std::string engineName() const;
    // The platform layer's version with the libraries that run it, as they report themselves at run time:
    // "0.1 (SDL 2.26.5, Box2D 2.4.0)" (the Box2D 2.4.1 package reports 2.4.0); just "0.1" until the back
    // ends have said which libraries they run on.
    std::string engineVersion() const;
    // "SDL 2.26.5, Box2D 2.4.0": set by the back ends when they start.
    void setLibraryVersions(std::string versions) { libraryVersions_ = std::move(versions); }

    // Screen size in pixels; the window back end sets it when the window opens or resizes. Headless runs keep
    // the portrait reference size 1080 x 1920. A size that is not positive is refused with an error line.
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // kNeverSleep keeps the screen awake while a window is open; kSystemSetting (the default) and any other
    // value leave it to the desktop's own time-out.
    void setScreenSleepTimeout(int timeout);
    int screenSleepTimeout() const { return sleepTimeout_; }
    // The window back end installs this while its window is open (empty when it closes): called with true
    // to keep the screen awake, false to leave it to the desktop.
    void setScreenSaverControl(std::function<void(bool keepAwake)> control);

    // Starts a program for openUrl(); given the argument vector {"xdg-open", url}, returns whether it
    // started. The default starts xdg-open; a back end without a desktop (headless runs) installs one that
    // only logs, and tests install one to see what would be started. An empty function restores the default.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  private:
    void applySleepTimeout() const;

    bool quitRequested_ = false;
    std::string libraryVersions_;
    std::function<void(bool)> screenSaverControl_;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    int sleepTimeout_ = kSystemSetting;
    std::vector<std::string> openedUrls_;
    Launcher launcher_;
};

Application& app();

// Starts argv[0], found on PATH, with these arguments and this process's environment, without a shell.
// Returns the child's process id, or -1 after logging why it could not start. The caller reaps the child.
pid_t spawnProcess(const std::vector<std::string>& argv);

}  // namespace korvalo
