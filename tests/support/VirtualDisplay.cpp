/*
 * Starts an Xvfb server on a display number whose socket does not exist yet, waits for that socket
 * to appear and stops the server at destruction. Without Xvfb, or when no attempt brings a socket
 * up, pid_ stays negative, available() is false and the destructor does nothing.
 */
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/RunGame.h"

namespace korvalo::test {

VirtualDisplay::VirtualDisplay(int width, int height) {
    if (!installed("Xvfb")) return;
    // Tests run in parallel: each process tries display numbers of its own until one is free.
    for (int attempt = 0; attempt < 20 && pid_ < 0; ++attempt) {
        // Numbers run from 400 to 2399: process 1000 tries 1400 first, then 1531.
        const int number = 400 + static_cast<int>((getpid() * 7 + attempt * 131) % 2000);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists(socket)) continue;
        display_ = ":" + std::to_string(number);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const int pid = startProcess({"Xvfb", display_, "-screen", "0", screen, "-nolisten", "tcp"});
        if (pid <= 0) return;
        // Polls for at most five seconds, 100 times 50 ms.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::filesystem::exists(socket)) {
            // Set only once the socket exists, which also ends the loop.
            pid_ = pid;
        } else {
            kill(pid, SIGTERM);
            waitProcess(pid);
        }
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitProcess(pid_);
}

std::vector<std::string> VirtualDisplay::env() const { return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"}; }

bool VirtualDisplay::installed(const std::string& tool) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(dir) + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace korvalo::test
