// PNG files written for screenshots and read back by tests.
#include <gtest/gtest.h>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/Png.h"

using namespace korvalo;

TEST(Png, WrittenImageReadsBackWithEveryChannelIncludingAlpha) {
    testfiles::TempFolder folder;
    Image image(3, 2);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 11 + 3);
    const std::string path = folder.path("small.png");
    ASSERT_TRUE(writePng(path, image));
    Image back;
    ASSERT_TRUE(readPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
}

TEST(Png, BadFilesAndImagesFailWithOneErrorNamingThePath) {
    testfiles::TempFolder folder;
    const struct {
        const char* what;
        std::string path;
    } unreadable[] = {
        {"missing", folder.path("absent.png")},
        {"not a PNG", folder.write("text.png", "this is not a picture")},
        {"truncated", folder.write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
    };
    for (const auto& c : unreadable) {
        clearLogRing();
        Image image(1, 1);
        EXPECT_FALSE(readPng(c.path, image)) << c.what;
        EXPECT_EQ(image.width, 1) << c.what << ": the image is left as it was";
        ASSERT_EQ(loggedErrorCount(), 1) << c.what;
        EXPECT_NE(recentLogLines().back().find(c.path), std::string::npos) << c.what;
    }

    clearLogRing();
    EXPECT_FALSE(writePng(folder.path("empty.png"), Image{}));
    EXPECT_FALSE(writePng(folder.path("no-such-folder/x.png"), Image(2, 2)));
    EXPECT_EQ(loggedErrorCount(), 2);
}
