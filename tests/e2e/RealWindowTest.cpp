// The game in a real X11 window (Xvfb): it starts, goes from the main menu to the match, takes a mouse click
// on the continue button, and its screenshot shows the pitch.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Image.h"
#include "platform/draw/Png.h"
#include "support/RunGame.h"
#include "support/VirtualDisplay.h"

namespace korvalo {
namespace {

// Runs a command and returns what it printed.
std::string capture(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const std::string& tmp) {
    if (test::waitProcess(test::startProcess(args, env, tmp)) < 0) return "";
    std::ifstream in(tmp);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the game wrote that text to its log file before it ended. Checks the file as the game writes it.
bool logSays(int pid, const std::string& logFile, const std::string& text) {
    for (;;) {
        bool ended = waitpid(pid, nullptr, WNOHANG) != 0;  // then no more lines will come
        std::ifstream in(logFile);
        std::stringstream s;
        s << in.rdbuf();
        if (s.str().find(text) != std::string::npos) return true;
        if (ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(RealWindow, AMouseClickOnContinueStartsPlayAndTheScreenshotShowsThePitch) {
    if (!test::VirtualDisplay::installed("xdotool")) GTEST_SKIP() << "needs xdotool (installed by ./test.sh)";
    test::VirtualDisplay display(720, 1280);
    if (!display.available()) GTEST_SKIP() << "needs Xvfb (installed by ./test.sh)";
    test::TempDir dir;
    const std::vector<std::string> env = display.env();
    // The player closes the options panel of a first launch and leaves the main menu for the match, whose
    // continue button then waits for the mouse (a fast restart: no pre-match dialogue in front of it).
    dir.write("settings.json", test::kFastRestartSettings);
    dir.write("s.script", "wait 60\nclick-text CONFIRM\nclick-text \"1  PLAYER\"\nwait 420\ndump\nscreenshot " +
                              dir.file("shot.png") + "\nquit\n");
    int game = test::startProcess({KORVALO_BINARY, "--settings", dir.file("settings.json"), "--script", dir.file("s.script")},
                                  env, dir.file("out.txt"), dir.file("err.txt"));
    ASSERT_GT(game, 0);

    // The window's centre is the canvas centre, where the continue button waits.
    std::string id = capture({"xdotool", "search", "--sync", "--name", "Korvalo 2"}, env, dir.file("id.txt"));
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty()) << "no game window appeared";
    std::string geometry =
        capture({"xdotool", "getwindowgeometry", "--shell", id}, env, dir.file("geometry.txt"));
    int width = 0, height = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    ASSERT_GT(width, 0);
    // The click goes in once the match shows on the screen, however long a slow or sanitised build takes to
    // get there; the game says so in its log.
    ASSERT_TRUE(logSays(game, dir.file("err.txt"), "scene 2: first frame presented")) << "the match never showed";
    capture({"xdotool", "mousemove", "--window", id, std::to_string(width / 2), std::to_string(height / 2),
             "click", "1"},
            env, dir.file("click.txt"));

    int code = test::waitProcess(game);
    ASSERT_EQ(code, 0) << [&] {
        std::ifstream err(dir.file("err.txt"));
        std::stringstream s;
        s << err.rdbuf();
        return s.str();
    }();
    std::ifstream out(dir.file("out.txt"));
    std::string dumpLine;
    std::getline(out, dumpLine);
    auto d = nlohmann::json::parse(dumpLine);
    // Play started: a ball is in play, or it has already fallen past the flippers (nobody works them here).
    bool started = !d["ball"].is_null() || d["sp"]["opponentsScore"].get<int>() > 0;
    EXPECT_TRUE(started) << "the click did not start play: " << dumpLine;
    if (!d["ball"].is_null()) {
        EXPECT_EQ(d["timeScale"], 1.0);
    }

    const Loaded<Image> shotPng = readPng(dir.file("shot.png"));
    ASSERT_TRUE(shotPng) << shotPng.error;
    const Image& shot = *shotPng;
    ASSERT_EQ(shot.width, width);
    // A third of the way down, the pitch is grass, except where a figure stands.
    int green = 0;
    for (int i = 0; i < 9; ++i) {
        const std::uint8_t* p = shot.pixel(shot.width * (15 + 9 * i) / 100, shot.height / 3);
        green += p[1] > p[0] + 30 && p[1] > p[2] + 30;
    }
    EXPECT_GE(green, 6);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST(RealAudio, TheMatchIsHeardThroughSdlsDiskDriver) {
    test::TempDir dir;
    dir.write("settings.json", test::kFastRestartSettings);
    auto r = test::runGame({"--settings", dir.file("settings.json"), "--autoplay", "--frames", "150"},
                           {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                            "SDL_DISKAUDIOFILE=" + dir.file("mix.raw")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dir.file("mix.raw"), std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    ASSERT_GT(samples.size(), 48000u) << "less than half a second of stereo was written";
    double sum = 0, peak = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, static_cast<double>(std::abs(s)));
    }
    double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 0.01) << "the music and the crowd should be heard";
    EXPECT_LE(peak, 1.0) << "the mix clips";
}

}  // namespace
}  // namespace korvalo
