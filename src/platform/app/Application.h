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
    // Every URL asked for is recorded in openedUrls(); a headless run only records and logs it. Only the
    // schemes http, https and mailto are opened; any other is refused with an error line.
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // "Linux" on this build.
    std::string platformName() const;
    // The game's version, "0.1.0".
    std::string appVersion() const;
    // "Korvalo platform": the engine's name, shown on the About page as "<name> version: <version>".
    std::string engineName() const;
    // The platform layer's version with the libraries that run it, as they report themselves at run time:
    // "0.1 (SDL 2.26.5, Box2D 2.4.0)" (the Box2D 2.4.1 package reports 2.4.0).
    std::string engineVersion() const;

    // Screen size in pixels; the window back end sets it when the window opens or resizes. Headless runs keep
    // the portrait reference size 1080 x 1920. A size that is not positive is refused with an error line.
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // kNeverSleep keeps the screen awake while a window is open; kSystemSetting (the default) and any other
    // value leave it to the desktop's own time-out.
    void setScreenSleepTimeout(int timeout);
    int screenSleepTimeout() const { return sleepTimeout_; }
    // The window back end calls this when its window opens (true) and closes (false).
    void setWindowOpen(bool open);

    // Headless runs open no window, play no sound and open no links.
    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }

    // Starts a program for openUrl(); given the argument vector {"xdg-open", url}, returns whether it
    // started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // Tests replace the launcher to see what would be started; an empty function restores the real one.
    void setLauncherForTest(Launcher launcher) { launcher_ = std::move(launcher); }

  private:
    void applySleepTimeout() const;

    bool quitRequested_ = false;
    bool headless_ = false;
    bool windowOpen_ = false;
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
