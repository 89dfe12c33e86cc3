#pragma once
// An Xvfb display of its own for a test that needs a real X11 window.

#include <string>
#include <vector>

namespace korvalo::test {

class VirtualDisplay {
  public:
    // Starts Xvfb with one screen of that size; available() tells whether it came up.
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return pid_ > 0; }
    // "DISPLAY=:N" and a silent audio driver, for the game's environment.
    std::vector<std::string> env() const;

    // Whether Xvfb (and, where a test clicks, xdotool) is installed.
    static bool installed(const std::string& tool);

  private:
    int pid_ = -1;
    std::string display_;
};

}  // namespace korvalo::test
