// PNG files written for screenshots and read back by tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/Png.h"
#include "support/FileSizeLimit.h"

using namespace korvalo;

TEST(Png, WrittenImageReadsBackWithEveryChannelIncludingAlpha) {
    testfiles::TempFolder folder;
    Image image(3, 2);
    // The 24 bytes all differ: 3, 14, 25 and so on up to 245, then 256, which wraps to 0. That
    // makes the last pixel fully transparent with colour 223, 234, 245, so a writer that dropped
    // hidden colour or mixed up channels would be caught.
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 11 + 3);
    const std::string path = folder.path("small.png");
    ASSERT_TRUE(writePng(path, image));
    const Loaded<Image> back = readPng(path);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(Png, BadFilesAndImagesFailWithAMessageNamingThePath) {
    testfiles::TempFolder folder;
    // The truncated file is given an explicit length of 16, because it contains zero bytes at
    // which a plain C string would end.
    const struct {
        const char* what;
        std::string path;
    } unreadable[] = {
        {"missing", folder.path("absent.png")},
        {"not a PNG", folder.write("text.png", "this is not a picture")},
        {"truncated", folder.write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
    };
    for (const auto& c : unreadable) {
        const Loaded<Image> image = readPng(c.path);
        EXPECT_FALSE(image) << c.what;
        EXPECT_NE(image.error.find(c.path), std::string::npos) << c.what << ": " << image.error;
    }

    // The failed reads come before this, so the count at the end covers just the three failed
    // writes.
    clearLogRing();
    EXPECT_FALSE(writePng(folder.path("empty.png"), Image{}));
    EXPECT_FALSE(writePng(folder.path("no-such-folder/x.png"), Image(2, 2)));
    std::string why;
    // On Linux, writes to this device fail as if the disk were full, which tests the error path
    // without filling one.
    EXPECT_FALSE(writePng("/dev/full", Image(2, 2), &why));  // a full disk
    EXPECT_EQ(why, "could not be written (No space left on device)");
    EXPECT_EQ(loggedErrorCount(), 3);
}

TEST(Png, APictureCutOffByAFullDiskIsNotLeftBehind) {
    testfiles::TempFolder folder;
    Image noisy(64, 64);  // noise does not compress: the PNG is larger than the limit below
    // The fixed seed gives the same noise, and so the same PNG size, on each run.
    std::mt19937 random(7);
    for (auto& byte : noisy.rgba) byte = static_cast<std::uint8_t>(random());
    const std::string path = folder.path("shot.png");
    test::FileSizeLimit fullDisk(1000);  // the write stops part-way
    // If the limit could not be set, the write would succeed and the checks below would be
    // meaningless, so the test stops here.
    ASSERT_TRUE(fullDisk.active());
    const bool written = writePng(path, noisy);
    // Lifted before the checks, so that anything they write is not cut off too.
    fullDisk.lift();
    EXPECT_FALSE(written);
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "no cut-off picture passes for a screenshot";
}
