// F11 in a real X11 window: full screen shows the whole pitch, and a second F11 gives back the window and the
// very same picture.
#include <gtest/gtest.h>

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

    Image before, full, after;
    ASSERT_TRUE(readPng(dir.file("before.png"), before));
    ASSERT_TRUE(readPng(dir.file("full.png"), full));
    ASSERT_TRUE(readPng(dir.file("after.png"), after));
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

}  // namespace
}  // namespace korvalo
