/*
 * Opens links in an external program, starts child processes and keeps the run's screen and
 * version settings. openUrl() records and filters a link, then hands an argument vector to the
 * installed launcher or to launchDetached(). That helper and spawnProcess() both start programs
 * through spawnOnPath(), but only the helper reaps its child. The two sleep setters each finish in
 * applySleepTimeout(), so they may be called in either order.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

// POSIX leaves this declaration to the program; spawnOnPath() passes it on so that children
// inherit the environment.
extern char** environ;

namespace korvalo {
namespace {

constexpr const char* kPlatformVersion = "0.1";

// The scheme of a URL in lower case ("https" of "HTTPS://x"), or empty when it has none.
std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    // The character functions need a value in unsigned char range, so a byte above 127 is cast
    // before the test.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        auto u = static_cast<unsigned char>(c);
        // One unsuitable character means the colon belongs to something else: "a/b:c" has no
        // scheme.
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

// Starts argv[0] from PATH without a shell; 0, or the reason it could not start.
int spawnOnPath(const std::vector<std::string>& argv, pid_t& pid) {
    if (argv.empty()) return EINVAL;
    // These pointers borrow the strings in argv and are valid only while it lives. The null entry
    // added last marks the end of the list for posix_spawnp, which returns its error number
    // directly.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
}

// Starts the program and reaps it on a thread of its own, so that no zombie is left and a failure is logged.
bool launchDetached(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (int error = spawnOnPath(argv, pid)) {
        // A desktop without xdg-open (a bare X server, a kiosk) cannot open links at all: the line says what
        // is missing.
        logError("open URL: cannot open " + argv.back() + ": " +
                 (error == ENOENT ? argv[0] + " is not installed (it comes with the package xdg-utils)"
                                  : argv[0] + " could not start (" + std::strerror(error) + ")"));
        return false;
    }
    // The thread outlives this call, so it holds its own copies of the process id and the program
    // name.
    std::thread([pid, program = argv[0]] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only that case is retried.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logError("open URL: " + program + " exited with status " + std::to_string(WEXITSTATUS(status)) +
                     (WEXITSTATUS(status) == 3 ? " (no program to open the link was found)" : ""));
    }).detach();
    return true;
}

}  // namespace

pid_t spawnProcess(const std::vector<std::string>& argv) {
    pid_t pid = -1;
    if (int error = spawnOnPath(argv, pid)) {
        // An empty vector arrives here as EINVAL, so argv[0] must not be read without this check.
        logError("cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + " (" +
                 std::strerror(error) + ")");
        return -1;
    }
    return pid;
}

bool Application::openUrl(const std::string& url) {
    // Recorded before the scheme check, so refused links appear in the list too.
    openedUrls_.push_back(url);
    static const std::string kAllowed[] = {"http", "https", "mailto"};
    std::string scheme = schemeOf(url);
    if (std::find(std::begin(kAllowed), std::end(kAllowed), scheme) == std::end(kAllowed)) {
        logError("open URL refused, only http, https and mailto links are opened: " + url);
        return false;
    }
    std::vector<std::string> argv = {"xdg-open", url};
    // An installed launcher replaces the default completely, including the log line below, and its
    // result becomes the return value.
    if (launcher_) return launcher_(argv);
    logInfo("open URL: " + url);
    return launchDetached(argv);
}

std::string Application::platformName() const { return "Linux"; }

std::string Application::appVersion() const { return KORVALO_VERSION; }

std::string Application::engineName() const { return "Korvalo platform"; }

std::string Application::engineVersion() const {
    if (libraryVersions_.empty()) return kPlatformVersion;
    return std::string(kPlatformVersion) + " (" + libraryVersions_ + ")";
}

void Application::setScreenSize(int width, int height) {
    // Both values are checked before either is stored, so a refused size never leaves a mix of old
    // and new dimensions.
    if (width <= 0 || height <= 0) {
        logError("screen size " + std::to_string(width) + " x " + std::to_string(height) +
                 " refused; expected positive pixels, keeping " + std::to_string(screenWidth_) + " x " +
                 std::to_string(screenHeight_));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void Application::setScreenSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    applySleepTimeout();
}

void Application::setScreenSaverControl(std::function<void(bool keepAwake)> control) {
    screenSaverControl_ = std::move(control);
    // A control installed after the time-out was chosen receives that choice at once.
    applySleepTimeout();
}

void Application::applySleepTimeout() const {
    // With no control installed the time-out is merely remembered. Any value other than
    // kNeverSleep passes false.
    if (screenSaverControl_) screenSaverControl_(sleepTimeout_ == kNeverSleep);
}

Application& app() {
    // Constructed on the first call and shared by all callers for the rest of the run.
    static Application application;
    return application;
}

}  // namespace korvalo
