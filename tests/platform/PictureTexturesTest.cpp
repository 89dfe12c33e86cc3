// Picture textures follow the window's pixel size so that pictures are rasterised for the size they are
// shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/PictureTextures.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Window.h"

using namespace korvalo;

// A texture is keyed by picture path and size, and its lifetime is tied to the window size: a
// repeated request returns the same id, a new size adds a texture, and a resize drops the old set.
TEST(PictureTextures, OneTexturePerPictureAndSizeRemadeWhenTheWindowSizeChanges) {
    testfiles::TempFolder folder;
    const std::string ball =
        folder.write("ball.svg", testfiles::svgDocument(10, "<circle cx='5' cy='5' r='5' fill='#fff'/>"));
    auto window = openHeadlessWindow();
    Renderer& renderer = window->renderer();
    PictureCache pictures(1);
    PictureTextures textures(renderer, pictures);

    const TextureId first = textures.get(ball, 58, 58);
    ASSERT_TRUE(renderer.isValid(first));
    EXPECT_EQ(renderer.textureSize(first).width, 58);
    EXPECT_EQ(textures.get(ball, 58, 58), first);
    const TextureId bigger = textures.get(ball, 116, 116);
    EXPECT_NE(bigger, first);
    EXPECT_EQ(renderer.textureCount(), 2u);
    EXPECT_EQ(pictures.size(), 0u) << "uploaded pixels are not kept twice";

    window->setSize(540, 960);
    // The checks come after this request, so they hold whether the old textures go at the resize
    // or at the first request after it. Callers must not keep ids across a resize but ask again.
    const TextureId afterResize = textures.get(ball, 29, 29);
    EXPECT_FALSE(renderer.isValid(first)) << "textures for the old size are freed";
    EXPECT_FALSE(renderer.isValid(bigger));
    EXPECT_TRUE(renderer.isValid(afterResize));
    EXPECT_EQ(renderer.textureCount(), 1u);

    // A missing picture still gives a texture to draw, of the size asked for.
    clearLogRing();
    const TextureId missing = textures.get(folder.path("gone.svg"), 20, 30);
    // Width and height differ here, so a swapped pair would show.
    EXPECT_EQ(renderer.textureSize(missing).height, 30);
    EXPECT_EQ(loggedErrorCount(), 1);

    textures.clear();
    // Clearing frees the replacement for the missing picture as well as the real texture.
    EXPECT_EQ(renderer.textureCount(), 0u);
}

TEST(PictureTextures, APictureThatANewSceneDrawsIsRasterisedOncePerSizeByThePrefetch) {
    testfiles::TempFolder folder;
    const std::string ball =
        folder.write("ball.svg", testfiles::svgDocument(10, "<circle cx='5' cy='5' r='5' fill='#fff'/>"));
    auto window = openHeadlessWindow();
    PictureCache pictures(2);
    PictureTextures textures(window->renderer(), pictures);
    // What the drawer queues when a scene is built, before its first frame.
    pictures.prefetch({{ball, 64, 64}, {ball, 32, 32}});
    // Waiting makes the count below final. Without it, a request could arrive before its picture
    // was ready.
    pictures.waitForPrefetch();
    EXPECT_EQ(pictures.rasterisedCount(), 2);
    EXPECT_TRUE(window->renderer().isValid(textures.get(ball, 64, 64)));
    EXPECT_TRUE(window->renderer().isValid(textures.get(ball, 32, 32)));
    EXPECT_EQ(pictures.rasterisedCount(), 2) << "the first frame uses the prefetched pictures";

    window->setSize(540, 960);
    textures.get(ball, 16, 16);
    // 16 x 16 was not prefetched, so it adds one to the two pictures drawn before.
    EXPECT_EQ(pictures.rasterisedCount(), 3) << "a new window size rasterises again";
}

// Two picture caches over the same folder are two starts of the game.
TEST(RasterCache, ASecondStartDrawsNoPictureAndADamagedOrStaleEntryIsDrawnAgain) {
    // The cache gets a folder of its own, so the loop that looks for an entry later cannot find
    // the SVG instead.
    testfiles::TempFolder folder, disk;
    const std::string ball =
        folder.write("ball.svg", testfiles::svgDocument(10, "<circle cx='5' cy='5' r='5' fill='#f00'/>"));
    Image first;
    {
        // The inner scope ends this cache before the next is made, so the later starts can share
        // nothing with it except the files on disk.
        PictureCache start(1, disk.path("pictures"));
        first = start.get(ball, 40, 40);
        EXPECT_EQ(start.rasterisedCount(), 1);
    }
    auto secondStart = [&](int expectedRasterised, const std::string& label) {
        PictureCache start(1, disk.path("pictures"));
        const Image& again = start.get(ball, 40, 40);
        EXPECT_EQ(start.rasterisedCount(), expectedRasterised) << label;
        // The lambda's return type is a plain Image, so the picture is copied before the cache
        // that owns it goes away.
        return again;
    };
    EXPECT_EQ(secondStart(0, "a warm start").rgba, first.rgba) << "the very same picture";

    std::filesystem::path entry;
    // Only one picture in one size has been cached, so whichever file the loop ends on is its
    // entry.
    for (const auto& e : std::filesystem::directory_iterator(disk.path("pictures"))) entry = e.path();
    ASSERT_FALSE(entry.empty());
    {
        // Opening for both reading and writing keeps the existing contents, so a single byte at
        // offset 200 is replaced and the rest of the entry stays intact.
        std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x55');
    }
    EXPECT_EQ(secondStart(1, "a damaged entry").rgba, first.rgba) << "drawn again, never trusted";
    // A count of 0 shows that the redrawn picture was written back. Otherwise each later start
    // would draw it again.
    EXPECT_EQ(secondStart(0, "the entry was replaced").rgba, first.rgba);

    // The new SVG has the same path and the same length, as just the colour's digits moved, so
    // neither could reveal the change.
    folder.write("ball.svg", testfiles::svgDocument(10, "<circle cx='5' cy='5' r='5' fill='#00f'/>"));
    const Image blue = secondStart(1, "a changed picture");
    EXPECT_NE(blue.rgba, first.rgba);
}
