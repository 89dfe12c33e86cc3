// F11 in a real X11 window: full screen shows the whole pitch, and a second F11 gives back the window and the
// very same picture; on a bare X server with no window manager too, as the screen itself shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Image.h"
#include "platform/draw/Png.h"
#include "support/RunGame.h"
#include "support/VirtualDisplay.h"

namespace korvalo {
namespace {

// The share of pixels inside the letterboxed view that are the pitch's green.
double greenShare(const Image& shot) {
    const int viewWidth = std::min(shot.width, shot.height * 9 / 16);
    const int left = (shot.width - viewWidth) / 2;
    int green = 0, samples = 0;
    for (int y = shot.height / 8; y < shot.height * 7 / 8; y += 16)
        for (int x = left + viewWidth / 10; x < left + viewWidth * 9 / 10; x += 16) {
            const std::uint8_t* p = shot.pixel(x, y);
            ++samples;
            green += p[1] > p[0] + 30 && p[1] > p[2] + 30;
        }
    return samples ? static_cast<double>(green) / samples : 0;
}

TEST(FullScreen, F11ShowsTheWholePitchAndASecondF11GivesTheSamePictureBack) {
    test::VirtualDisplay display(1280, 1024);
    if (!display.available()) GTEST_SKIP() << "needs Xvfb (installed by ./test.sh)";
    test::TempDir dir;
    dir.write("settings.json", test::kFastRestartSettings);  // the pitch, with no dialogue in front of it
    // Into the match as a player goes: close the first launch's options panel and start.
    dir.write("s.script", "wait 60\nclick-text CONFIRM\nclick-text \"1  PLAYER\"\nwait 60\nscreenshot " +
                              dir.file("before.png") + "\nkey fullscreen\nwait 30\nscreenshot " +
                              dir.file("full.png") + "\nkey fullscreen\nwait 30\nscreenshot " +
                              dir.file("after.png") + "\nquit\n");
    auto r = test::runGame({"--settings", dir.file("settings.json"), "--script", dir.file("s.script")},
                           display.env());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const Loaded<Image> beforePng = readPng(dir.file("before.png"));
    ASSERT_TRUE(beforePng) << beforePng.error;
    const Image& before = *beforePng;
    const Loaded<Image> fullPng = readPng(dir.file("full.png"));
    ASSERT_TRUE(fullPng) << fullPng.error;
    const Image& full = *fullPng;
    const Loaded<Image> afterPng = readPng(dir.file("after.png"));
    ASSERT_TRUE(afterPng) << afterPng.error;
    const Image& after = *afterPng;
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);
    EXPECT_GT(greenShare(before), 0.6);
    EXPECT_GT(greenShare(full), 0.6) << "the whole view shows the pitch, not a cropped strip of it";
    ASSERT_EQ(after.width, before.width) << "the window has its size back";
    ASSERT_EQ(after.height, before.height);
    int differing = 0;
    for (std::size_t i = 0; i < before.rgba.size(); ++i) differing += before.rgba[i] != after.rgba[i];
    EXPECT_LT(differing, static_cast<int>(before.rgba.size() / 1000)) << "the same picture as before F11";
}

// What a program printed to `file` (no shell), empty when it could not run.
std::string output(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& file) {
    if (test::waitProcess(test::startProcess(args, env, file)) != 0) return "";
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the game has printed `count` lines to `file`, or has ended; whether it printed them.
bool printed(int pid, const std::string& file, int count) {
    for (;;) {
        const bool ended = waitpid(pid, nullptr, WNOHANG) != 0;
        std::ifstream in(file);
        int lines = 0;
        for (std::string line; std::getline(in, line);) lines += !line.empty() && line[0] == '{';
        if (lines >= count) return true;
        if (ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// "WIDTHxHEIGHT+X+Y" of the game's window as the X server has it.
std::string windowGeometry(const std::vector<std::string>& env, const test::TempDir& dir) {
    std::string id = output({"xdotool", "search", "--name", "Korvalo 2"}, env, dir.file("id.txt"));
    id = id.substr(0, id.find('\n'));
    std::istringstream lines(output({"xdotool", "getwindowgeometry", "--shell", id}, env, dir.file("g.txt")));
    std::string w, h, x, y;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) w = line.substr(6);
        if (line.rfind("HEIGHT=", 0) == 0) h = line.substr(7);
        if (line.rfind("X=", 0) == 0) x = line.substr(2);
        if (line.rfind("Y=", 0) == 0) y = line.substr(2);
    }
    return w + "x" + h + "+" + x + "+" + y;
}

TEST(FullScreen, WithoutAWindowManagerF11CoversTheScreenAndASecondGivesTheWindowBack) {
    if (!test::VirtualDisplay::installed("xdotool") || !test::VirtualDisplay::installed("import"))
        GTEST_SKIP() << "needs xdotool and ImageMagick (installed by ./test.sh)";
    test::VirtualDisplay display(1280, 1024);  // a bare X server: nothing manages the windows
    if (!display.available()) GTEST_SKIP() << "needs Xvfb (installed by ./test.sh)";
    test::TempDir dir;
    const std::vector<std::string> env = display.env();
    dir.write("settings.json", test::kFastRestartSettings);
    // Each dump is a signal to look at the screen; the waits after it leave the time to look.
    dir.write("s.script",
              "wait 60\nclick-text CONFIRM\nclick-text \"1  PLAYER\"\nwait 60\ndump\nwait 120\nkey fullscreen\n"
              "wait 30\ndump\nwait 120\nkey fullscreen\nwait 30\ndump\nwait 120\nquit\n");
    const int game = test::startProcess(
        {KORVALO_BINARY, "--settings", dir.file("settings.json"), "--script", dir.file("s.script")}, env,
        dir.file("out.txt"), dir.file("err.txt"));
    ASSERT_GT(game, 0);

    ASSERT_TRUE(printed(game, dir.file("out.txt"), 1)) << "the match never showed";
    const std::string windowed = windowGeometry(env, dir);
    ASSERT_TRUE(printed(game, dir.file("out.txt"), 2));
    EXPECT_EQ(windowGeometry(env, dir), "1280x1024+0+0") << "the window takes the whole screen";
    // What the screen shows, not what the game drew: the whole pitch, not its top-left part in the old window.
    ASSERT_EQ(output({"import", "-window", "root", dir.file("screen.png")}, env, dir.file("i.txt")), "");
    const Loaded<Image> screenPng = readPng(dir.file("screen.png"));
    ASSERT_TRUE(screenPng) << screenPng.error;
    const Image& screen = *screenPng;
    EXPECT_GT(greenShare(screen), 0.6);
    ASSERT_TRUE(printed(game, dir.file("out.txt"), 3));
    EXPECT_EQ(windowGeometry(env, dir), windowed) << "the window is back where it was, at its size";
    EXPECT_EQ(test::waitProcess(game), 0);
}

}  // namespace
}  // namespace korvalo
