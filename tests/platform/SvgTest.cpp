// SVG pictures rasterised to straight-alpha images, and the cache that shares them between threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/Svg.h"

using namespace korvalo;
using korvalo::testfiles::svgDocument;

namespace {

// Returns the four channels as one array, so a test can compare a whole pixel and a failure prints
// all of it. The coordinates are not checked here; callers test the image's size first where a
// load could have failed.
std::array<int, 4> rgbaAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Recognises the placeholder by its two upper corners alone. The right one may be magenta or
// black, depending on where the pattern ends at that width. The check for an empty image must come
// first, since the corners are read without any further test.
bool isPlaceholder(const Image& image) {
    if (image.empty()) return false;
    const auto magenta = std::array<int, 4>{255, 0, 255, 255};
    const auto black = std::array<int, 4>{0, 0, 0, 255};
    return rgbaAt(image, 0, 0) == magenta &&
           (rgbaAt(image, image.width - 1, 0) == magenta || rgbaAt(image, image.width - 1, 0) == black);
}

TEST(Svg, SemiTransparentFillsComeOutAsStraightAlpha) {
    testfiles::TempFolder folder;
    // Premultiplied output would darken each colour channel by the alpha: (128, 0, 0, 128) for the first
    // case.
    const struct {
        const char* fill;
        std::array<int, 4> rgba;
    } cases[] = {
        {"fill='#ff0000' fill-opacity='0.5'", {255, 0, 0, 128}},
        {"fill='#3366cc' fill-opacity='0.25'", {0x33, 0x66, 0xcc, 64}},
        {"fill='#ffffff' opacity='0.1'", {255, 255, 255, 26}},
        {"fill='#204080'", {0x20, 0x40, 0x80, 255}},
        {"fill='#ff8000' fill-opacity='0'", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write(
            "fill.svg", svgDocument(10, std::string("<rect width='10' height='10' ") + c.fill + "/>"));
        const Loaded<Image> drawn = rasteriseSvg(path, 16, 16);
        ASSERT_TRUE(drawn) << c.fill << ": " << drawn.error;
        const Image& image = *drawn;
        ASSERT_EQ(image.width, 16) << c.fill;
        ASSERT_EQ(image.height, 16);
        // The middle of the picture, away from the edges, where smoothing could change the alpha.
        const auto got = rgbaAt(image, 8, 8);
        // cairo keeps colour premultiplied in 8 bits, so a faint fill's colour is only known to within 255 /
        // alpha.
        const int colourTolerance = 1 + (c.rgba[3] > 0 ? 255 / c.rgba[3] : 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.rgba[i], i < 3 ? colourTolerance : 1) << c.fill << " channel " << i;
        }
    }
}

TEST(Svg, DocumentIsScaledToThePixelSizeKeepingItsAspect) {
    testfiles::TempFolder folder;
    // Left half green, right half blue, in a document twice as wide as high.
    const std::string path =
        folder.write("wide.svg",
                     "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
                     "<rect width='20' height='20' fill='#00ff00'/><rect x='20' width='20' height='20' "
                     "fill='#0000ff'/></svg>");
    // If the load fails, value_or() gives an empty image, and the fatal size check after it stops
    // the test before a pixel is read.
    const Image exact = rasteriseSvg(path, 200, 100).value.value_or(Image{});
    ASSERT_EQ(exact.width, 200);
    // The scale is 5, so the two colours meet at x = 100 and both samples lie 50 pixels away from
    // that line.
    EXPECT_EQ(rgbaAt(exact, 50, 50), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(exact, 150, 50), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(rgbaAt(exact, 199, 99)[3], 255) << "covers the whole image at the document's own aspect";

    // At a square size the document is centred with transparent margins above and below.
    const Image square = rasteriseSvg(path, 100, 100).value.value_or(Image{});
    EXPECT_EQ(rgbaAt(square, 50, 10)[3], 0);
    EXPECT_EQ(rgbaAt(square, 25, 50), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(square, 50, 90)[3], 0);

    EXPECT_EQ(readSvgSize(path).value, (Vec2{40, 20}));
    // Without width and height attributes the size comes from the viewBox.
    const std::string viewBoxOnly = folder.write(
        "box.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 60'><rect width='30' height='60'/></svg>");
    EXPECT_EQ(readSvgSize(viewBoxOnly).value, (Vec2{30, 60}));
}

TEST(Svg, BadFilesAndSizesGiveAnEmptyImageAndAReason) {
    testfiles::TempFolder folder;
    // The size cases use a file known to be good, so only the size can be the reason for their
    // failure.
    const std::string good = folder.write("good.svg", svgDocument(4, "<rect width='4' height='4'/>"));
    const struct {
        const char* what;
        std::string path;
        int width, height;
    } cases[] = {
        {"missing file", folder.path("absent.svg"), 8, 8},
        {"not XML", folder.write("text.svg", "just some words"), 8, 8},
        {"unclosed element", folder.write("cut.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect"), 8, 8},
        {"empty file", folder.write("empty.svg", ""), 8, 8},
        {"zero width", good, 0, 8},
        {"negative height", good, 8, -1},
        {"too large", good, kMaxPictureSide + 1, 8},
    };
    for (const auto& c : cases) {
        const Loaded<Image> drawn = rasteriseSvg(c.path, c.width, c.height);
        EXPECT_FALSE(drawn) << c.what;
        // The caller needs the text as well as the failure, for instance to log why a picture is
        // missing; the assertions above print it too.
        EXPECT_FALSE(drawn.error.empty()) << c.what;
    }
    const Loaded<Vec2> size = readSvgSize(folder.path("absent.svg"));
    EXPECT_FALSE(size);
    EXPECT_FALSE(size.error.empty());
}

// Follows one missing file through the cache. The placeholder takes the size that was asked for
// and is cached like a real picture, so the second request returns the same object, as the
// comparison of addresses shows.
TEST(PictureCache, MissingPictureShowsAPlaceholderAndIsLoggedOnce) {
    testfiles::TempFolder folder;
    clearLogRing();
    PictureCache cache(1);
    const std::string missing = folder.path("gone.svg");
    const Image& first = cache.get(missing, 40, 24);
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 24);
    EXPECT_TRUE(isPlaceholder(first));
    const Image& second = cache.get(missing, 40, 24);
    EXPECT_EQ(&second, &first) << "the same picture and size is rasterised once";
    const Image& other = cache.get(missing, 64, 64);
    EXPECT_EQ(other.width, 64);
    EXPECT_TRUE(isPlaceholder(other));
    // Three requests in two sizes have led to one line: the log counts the file, not the size at
    // which it was wanted.
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find(missing), std::string::npos) << "the log line names the file";

    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get(missing, 40, 24).width, 40);
    // clear() drops the pictures but not the memory of which problems were reported. A resize that
    // rasterises everything anew therefore does not repeat them.
    EXPECT_EQ(loggedErrorCount(), 1) << "a window resize does not log the same problem again";

    // A size out of range still yields a placeholder the caller can draw.
    const Image& tiny =
        cache.get(folder.write("ok.svg", svgDocument(4, "<rect width='4' height='4'/>")), 0, 5);
    // The side of 0 is raised to 1, so there is still a pixel to draw, while the valid height of 5
    // is kept. The file itself is good, and this is a new problem, hence the second line in the
    // log.
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 5);
    EXPECT_EQ(loggedErrorCount(), 2);
}

TEST(PictureCache, PrefetchRasterisesOnWorkersAndSharesTheResult) {
    testfiles::TempFolder folder;
    clearLogRing();
    PictureCache cache(3);
    std::vector<std::string> paths;
    std::vector<PictureCache::Request> requests;
    for (int i = 0; i < 12; ++i) {
        // Shades run from 0 to 220 in steps of 20, so each file has its own colour and a picture
        // stored under the wrong path would be found out by the check further down.
        const int shade = i * 20;
        paths.push_back(folder.write(
            "p" + std::to_string(i) + ".svg",
            svgDocument(8, "<rect width='8' height='8' fill='rgb(" + std::to_string(shade) + ",0,0)'/>")));
        requests.push_back({paths.back(), 32, 32});
        requests.push_back({paths.back(), 32, 32});  // asked twice, rasterised once
    }
    cache.prefetch(requests);
    // The main thread asks for some of them while the workers are busy.
    const Image* early = &cache.get(paths[11], 32, 32);
    // The count below is exact only once the workers are done. The 24 requests name 12 files at
    // one size, so 12 entries are expected.
    cache.waitForPrefetch();
    EXPECT_EQ(cache.pendingPrefetches(), 0);
    EXPECT_EQ(cache.size(), 12u);
    EXPECT_EQ(&cache.get(paths[11], 32, 32), early);
    for (int i = 0; i < 12; ++i) {
        const Image& image = cache.get(paths[i], 32, 32);
        ASSERT_EQ(image.width, 32);
        EXPECT_EQ(rgbaAt(image, 16, 16), (std::array<int, 4>{i * 20, 0, 0, 255})) << paths[i];
    }
    EXPECT_EQ(cache.size(), 12u) << "every get above was served from the prefetch";
    EXPECT_EQ(loggedErrorCount(), 0);

    // Many threads asking for the same new picture all get the one copy.
    std::vector<const Image*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // The index is captured by value, because the loop changes t while earlier threads may
        // still be starting. 48 by 48 is a size not asked for before, so the threads compete to
        // make the picture rather than find it ready.
        threads.emplace_back([&, t] { seen[t] = &cache.get(paths[0], 48, 48); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Image* image : seen) EXPECT_EQ(image, seen[0]);

    // Clearing drops queued work; the cache stays usable.
    cache.prefetch(requests);
    cache.clear();
    // The wait has to end even though clear() came between it and the prefetch. The request after
    // it uses a size not seen before, so the cache must rasterise again and cannot answer from
    // what it held.
    cache.waitForPrefetch();
    EXPECT_EQ(cache.get(paths[3], 16, 16).width, 16);
}

}  // namespace
