// The SDL window back end drawn for real with SDL's offscreen driver, read back as screenshots; and the
// headless back end's bookkeeping.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/Png.h"
#include "platform/draw/Svg.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Window.h"

using namespace korvalo;

namespace {

using testfiles::expectNear;
using testfiles::Rgb;
using testfiles::rgbAt;

// An opaque texture of vertical stripes of equal width in the given colours, left to right.
Image stripes(int width, int height, const std::vector<Rgb>& columns) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division picks the stripe: with width 64 and two colours, x = 31 gives 62 /
            // 64 = 0 and x = 32 gives 64 / 64 = 1. As x stays below width, the index stays below
            // the number of colours; `columns` must not be empty.
            const Rgb& c = columns[static_cast<std::size_t>(x) * columns.size() / width];
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(c[0]);
            p[1] = static_cast<std::uint8_t>(c[1]);
            p[2] = static_cast<std::uint8_t>(c[2]);
            p[3] = 255;
        }
    }
    return image;
}

// Angle, mirroring, tint and source keep the defaults of TextureDraw; tests that need them set
// them on the result.
TextureDraw quad(TextureId texture, Vec2 centre, Vec2 size) {
    TextureDraw draw;
    draw.texture = texture;
    draw.centre = centre;
    draw.size = size;
    return draw;
}

// `scale` counts repeats of the texture across the quad on each axis, and `offset` is a fraction
// of the texture, so {0.25f, 0} starts a quarter of the way into the picture.
TiledDraw tiled(TextureId texture, Vec2 centre, Vec2 size, Vec2 offset, Vec2 scale = {1, 1},
                float angle = 0) {
    TiledDraw draw;
    draw.texture = texture;
    draw.centre = centre;
    draw.size = size;
    draw.offset = offset;
    draw.scale = scale;
    draw.angle = angle;
    return draw;
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kGrey{40, 40, 40};
// The same grey as kGrey, so a probe that reads kGrey inside the view means that nothing was drawn
// there, while kBlack marks the bars outside it.
const Color kGreyClear = Color::rgba8(40, 40, 40);

class OffscreenWindow : public ::testing::Test {
  protected:
    // SDL chooses its video driver when its video part starts, so the variable has to be set
    // before the first window opens. The final 1 overrides a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // Has to run before renderer() or frame(), which use `window` without a check. The assertion
    // leaves this method before a null window is used.
    void open(int width, int height) {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        window = openSdlWindow(settings);
        ASSERT_TRUE(window) << "the offscreen driver should always give a window";
        // Screenshots are taken after present(), so the renderer is asked to keep the frame it has
        // just shown.
        window->renderer().setKeepLastFrame(true);
    }
    Renderer& renderer() { return window->renderer(); }

    // Draws one frame with the given drawing and returns its screenshot.
    template <typename Draw>
    Image frame(Draw&& draw) {
        // Each frame starts from the clear colour, so a probe sees this drawing alone and nothing
        // from the frame before.
        renderer().beginFrame(kGreyClear);
        draw(renderer());
        renderer().present();
        return renderer().captureFrame();
    }

    // Null until open() runs. The test framework makes a new fixture for each test, so no window
    // or texture carries over from one test to the next.
    std::unique_ptr<Window> window;
    testfiles::TempFolder folder;
};

TEST_F(OffscreenWindow, SpriteAppearsWhereItsWorldPositionMapsWithItsColour) {
    open(540, 960);
    const std::string circle = folder.write(
        "ball.svg", testfiles::svgDocument(64, "<circle cx='32' cy='32' r='32' fill='#ff0000'/>"));
    const Camera camera;
    const float unit = renderer().pixelsPerWorldUnit(camera);
    ASSERT_FLOAT_EQ(unit, 48);  // 960 pixels show 20 units
    // The picture is rasterised at the very size it is drawn, 48 x 48, so no scaling blurs the
    // edges that are measured below.
    const int side = static_cast<int>(unit);
    const Loaded<Image> circlePicture = rasteriseSvg(circle, side, side);
    ASSERT_TRUE(circlePicture) << circlePicture.error;
    const TextureId ball = renderer().upload(*circlePicture);
    ASSERT_TRUE(ball);

    const Vec2 world{2, 3};
    const Image shot = frame([&](Renderer& r) {
        r.drawTexture(quad(ball, r.worldToPixel(camera, world), {unit, unit}));
    });
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    // World (2, 3) is 2 units right of and 3 units above the view's centre (270, 480).
    const Vec2 centre{270 + 2 * unit, 480 - 3 * unit};
    // The box starts inside out, so the first red pixel sets all four sides. If no pixel is red,
    // right - left + 1 is -1 - 540 + 1 = -540 and the size checks fail.
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t* p = shot.pixel(x, y);
            // Takes full red and strong edge pixels but not the 40, 40, 40 background. Faint
            // antialiased pixels at the rim can miss the limits, hence the slack of 2 in the size
            // checks.
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    // `right` is the last red column itself, so + 1 gives the far edge. A ball on columns 342 to
    // 389 has its centre at (342 + 389 + 1) / 2 = 366, which is 270 + 2 * 48.
    EXPECT_NEAR((left + right + 1) / 2.0, centre.x, 1.0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, centre.y, 1.0);
    EXPECT_NEAR(right - left + 1, side, 2);
    EXPECT_NEAR(bottom - top + 1, side, 2);
    expectNear(rgbAt(shot, centre), kRed, 0, "circle centre");
    // The circle's transparent corners show the clear colour.
    expectNear(rgbAt(shot, centre + Vec2{-unit * 0.45f, -unit * 0.45f}), kGrey, 0, "corner of the sprite");

    // The screenshot path: the same frame written as PNG reads back unchanged.
    const std::string png = folder.path("shot.png");
    ASSERT_TRUE(writePng(png, shot));
    const Loaded<Image> back = readPng(png);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back->width, shot.width);
    EXPECT_EQ(back->rgba, shot.rgba);
}

TEST_F(OffscreenWindow, OddWindowKeepsCentredPortraitViewWithBlackBars) {
    open(1000, 1000);
    const PixelRect view = renderer().viewport();
    EXPECT_EQ(view.h, 1000);
    // The full height is used and the width follows from 9:16: 1000 * 9 / 16 = 562.5, which leaves
    // (1000 - 562.5) / 2 = 218.75 for each bar. The tolerance of 1 leaves room for rounding to
    // whole pixels.
    EXPECT_NEAR(view.w, 1000 * 9.0 / 16.0, 1);
    EXPECT_NEAR(view.x, (1000 - view.w) / 2, 1);
    EXPECT_EQ(view.y, 0);

    // A quad wider than the whole window is clipped to the view.
    const TextureId blue = renderer().upload(stripes(4, 4, {kBlue}));
    const Image shot = frame([&](Renderer& r) {
        r.drawTexture(quad(blue, r.canvasToPixel({540, 200}), {3000, 100}));
    });
    // The first column past the view, so barRight - 1 is the last one inside. Probing both sides
    // of each edge catches a view that is off by a single pixel.
    const float barRight = view.x + view.w;
    const struct {
        Vec2 at;
        Rgb colour;
        const char* what;
    } cases[] = {
        {{5, 500}, kBlack, "left bar"},
        {{view.x - 1, 500}, kBlack, "last pixel of the left bar"},
        {{view.x, 500}, kGrey, "first pixel of the view"},
        {{500, 500}, kGrey, "window centre is the view's centre"},
        {{barRight - 1, 500}, kGrey, "last pixel of the view"},
        {{barRight, 500}, kBlack, "first pixel of the right bar"},
        {{995, 995}, kBlack, "right bar"},
        {{view.x + 2, renderer().canvasToPixel({0, 200}).y}, kBlue, "quad inside the view"},
        {{view.x - 2, renderer().canvasToPixel({0, 200}).y}, kBlack, "quad clipped out of the left bar"},
        {{barRight + 2, renderer().canvasToPixel({0, 200}).y}, kBlack, "quad clipped out of the right bar"},
    };
    for (const auto& c : cases) expectNear(rgbAt(shot, c.at), c.colour, 0, c.what);

    // Canvas points map into the view and back, the way mouse input is read.
    const Vec2 canvasCentre = renderer().pixelToCanvas({500, 500});
    // The canvas is 1080 x 1920 units whatever the window's size, so the window's centre maps to
    // (540, 960).
    EXPECT_NEAR(canvasCentre.x, 540, 1);
    EXPECT_NEAR(canvasCentre.y, 960, 1);
    // The result is not clamped to the canvas: pixel 5 lies left of the view's edge near 218, so x
    // comes out negative and a caller can tell that the point is outside.
    EXPECT_LT(renderer().pixelToCanvas({5, 500}).x, 0) << "a click in the bar is outside the canvas";
}

TEST_F(OffscreenWindow, DefaultWindowIsPortraitAndFullScreenToggles) {
    // Zero for both sizes leaves the choice to the window code, so the checks below look at the
    // shape and not at exact numbers.
    open(0, 0);
    const int w = renderer().pixelWidth(), h = renderer().pixelHeight();
    EXPECT_GT(h, w);
    EXPECT_NEAR(static_cast<double>(w) / h, 9.0 / 16.0, 0.01);
    EXPECT_FALSE(renderer().hasVsync()) << "the software renderer cannot wait for a display";
    EXPECT_STREQ(renderer().name(), "software");

    EXPECT_FALSE(window->isFullscreen());
    window->toggleFullscreen();
    EXPECT_TRUE(window->isFullscreen());
    // The width is asked for again instead of using `w`, because going full screen may change it.
    EXPECT_EQ(frame([](Renderer&) {}).width, renderer().pixelWidth()) << "frames still draw in full screen";
    window->toggleFullscreen();
    EXPECT_FALSE(window->isFullscreen());
}

TEST_F(OffscreenWindow, ResizeRecomputesViewAndMarksPicturesStale) {
    open(540, 960);
    // Whoever keeps pictures made for one size can compare this number to learn that they are
    // stale. Only growth is checked below, so a resize may raise it by more than one.
    const int generation = renderer().sizeGeneration();
    EXPECT_EQ(renderer().viewport(), (PixelRect{0, 0, 540, 960}));

    window->setSize(800, 600);
    window->pollEvents();
    EXPECT_EQ(renderer().pixelWidth(), 800);
    EXPECT_EQ(renderer().pixelHeight(), 600);
    EXPECT_GT(renderer().sizeGeneration(), generation);
    EXPECT_EQ(renderer().viewport().h, 600);
    // 800 x 600 is wider than the view's shape, so the height rules: 600 * 9 / 16 = 337.5.
    EXPECT_NEAR(renderer().viewport().w, 337.5, 1);

    // A frame after the resize has the new size.
    EXPECT_EQ(frame([](Renderer&) {}).width, 800);
    const int afterResize = renderer().sizeGeneration();
    window->setSize(800, 600);
    frame([](Renderer&) {});
    EXPECT_EQ(renderer().sizeGeneration(), afterResize) << "the same size is no change";
}

TEST_F(OffscreenWindow, TurningMirroringTintingAndPartsOfTextures) {
    open(540, 960);
    // Left half red, right half blue.
    const TextureId tex = renderer().upload(stripes(64, 32, {kRed, kBlue}));
    const Vec2 at{270, 480};
    // Probes are pixels from the quad's centre with y pointing down, so {0, -50} is above it.
    // Mirroring acts on the picture before the turn: turned by 90 degrees, the right half ends up
    // on top, which is blue normally and red once flipX has swapped the halves.
    const struct {
        const char* what;
        float angle;
        bool flipX;
        Color tint;
        std::optional<TextureRect> source;
        Vec2 probe;  // relative to the quad's centre
        Rgb expected;
    } cases[] = {
        {"upright: left half is red", 0, false, {}, {}, {-50, 0}, kRed},
        {"upright: right half is blue", 0, false, {}, {}, {50, 0}, kBlue},
        {"mirrored: left half is blue", 0, true, {}, {}, {-50, 0}, kBlue},
        {"turned 90 degrees counter-clockwise: the right half points up", 90, false, {}, {}, {0, -50}, kBlue},
        {"turned 90 degrees counter-clockwise: the left half points down", 90, false, {}, {}, {0, 50}, kRed},
        {"turned and mirrored: the left half points up", 90, true, {}, {}, {0, -50}, kRed},
        {"green tint on red is black", 0, false, {0, 1, 0, 1}, {}, {-50, 0}, kBlack},
        {"half alpha blends over the clear colour", 0, false, {1, 1, 1, 0.5f}, {}, {-50, 0}, {148, 20, 20}},
        {"source rectangle: only the blue half, stretched",
         0,
         false,
         {},
         TextureRect{32, 0, 32, 32},
         {-90, 0},
         kBlue},
        {"source rectangle is clipped to the texture",
         0,
         false,
         {},
         TextureRect{-32, 0, 64, 32},
         {50, 0},
         kRed},
    };
    for (const auto& c : cases) {
        TextureDraw draw = quad(tex, at, {200, 100});
        draw.angle = c.angle;
        draw.flipX = c.flipX;
        draw.tint = c.tint;
        // No source means the whole texture. {-32, 0, 64, 32} asks for columns -32 to 31, of which
        // the texture has only 0 to 31, all red, so the probe at x = 50 must not find blue.
        draw.source = c.source;
        const Image shot = frame([&](Renderer& r) { r.drawTexture(draw); });
        // Half-transparent red over the grey gives 127.5 + 20 = 147.5 in the red channel and 20 in
        // the others; the tolerance of 2 covers rounding in such blends.
        expectNear(rgbAt(shot, at + c.probe), c.expected, 2, c.what);
    }
}

// A turned picture is drawn from the texture's pixels as they are now: after the texture is given new pixels,
// and after a texture is freed and another one takes its place.
TEST_F(OffscreenWindow, TurnedPicturesFollowTheirTexturesNewPixels) {
    open(540, 960);
    const Vec2 at{270, 480};
    const auto turnedShot = [&](TextureId tex) {
        TextureDraw draw = quad(tex, at, {200, 100});
        draw.angle = 90;
        return frame([&](Renderer& r) { r.drawTexture(draw); });
    };
    // The colour at each probe changes at every stage: blue, black, green on top and red, green,
    // blue below. A turned copy left over from the stage before would therefore fail both checks.
    const TextureId tex = renderer().upload(stripes(64, 32, {kRed, kBlue}));
    Image shot = turnedShot(tex);
    expectNear(rgbAt(shot, at + Vec2{0, -50}), kBlue, 2, "first pixels: the right half points up");
    expectNear(rgbAt(shot, at + Vec2{0, 50}), kRed, 2, "first pixels: the left half points down");

    // The id stays the same across an update, so it cannot tell by itself that the pixels have
    // changed.
    ASSERT_TRUE(renderer().update(tex, stripes(64, 32, {kGreen, kBlack})));
    shot = turnedShot(tex);
    expectNear(rgbAt(shot, at + Vec2{0, -50}), kBlack, 2, "updated: the right half points up");
    expectNear(rgbAt(shot, at + Vec2{0, 50}), kGreen, 2, "updated: the left half points down");

    renderer().free(tex);
    // An upload straight after free() takes the freed slot, so a turned copy remembered by slot
    // alone would still show the old stripes.
    const TextureId next = renderer().upload(stripes(64, 32, {kBlue, kGreen}));
    shot = turnedShot(next);
    expectNear(rgbAt(shot, at + Vec2{0, -50}), kGreen, 2, "a new texture: the right half points up");
    expectNear(rgbAt(shot, at + Vec2{0, 50}), kBlue, 2, "a new texture: the left half points down");
}

TEST_F(OffscreenWindow, TiledMaterialWrapsWithOffsetAndScale) {
    open(540, 960);
    // Four columns: red, green, blue, black.
    const TextureId tex = renderer().upload(stripes(64, 16, {kRed, kGreen, kBlue, kBlack}));
    const Vec2 at{270, 480};
    const float width = 400;
    const struct {
        const char* what;
        Vec2 offset, scale;
        float fraction;  // across the quad, 0 at its left edge
        Rgb expected;
    } cases[] = {
        {"no offset starts with the first column", {0, 0}, {1, 1}, 0.1f, kRed},
        {"a quarter offset starts with the second", {0.25f, 0}, {1, 1}, 0.1f, kGreen},
        {"the offset wraps round to the first column at the end", {0.25f, 0}, {1, 1}, 0.9f, kRed},
        {"offset above one wraps", {2.5f, 0}, {1, 1}, 0.1f, kBlue},
        {"negative offset wraps", {-0.25f, 0}, {1, 1}, 0.1f, kBlack},
        {"two repeats: the second starts halfway", {0, 0}, {2, 1}, 0.55f, kRed},
        {"two repeats: the first ends with black", {0, 0}, {2, 1}, 0.45f, kBlack},
    };
    // The column shown is the wrapped value of offset + fraction * scale, times four. An offset of
    // 0.25 at 0.9 gives 1.15, wraps to 0.15 and lands in column 0, red; -0.25 at 0.1 gives -0.15,
    // wraps to 0.85 and lands in column 3, black.
    for (const auto& c : cases) {
        const Image shot = frame([&](Renderer& r) {
            r.drawTiled(tiled(tex, at, {width, 100}, c.offset, c.scale));
        });
        expectNear(rgbAt(shot, {at.x - width / 2 + c.fraction * width, at.y}), c.expected, 2, c.what);
    }

    // Turned a quarter counter-clockwise, the quad's left edge is at the bottom.
    const Image turned = frame([&](Renderer& r) {
        r.drawTiled(tiled(tex, at, {width, 100}, {0.25f, 0}, {1, 1}, 90));
    });
    // 0.4 of the width from the centre is 0.1 from an edge, so these two probes read the same
    // spots of the picture as the upright cases with a quarter offset at 0.1 and 0.9.
    expectNear(rgbAt(turned, {at.x, at.y + width * 0.4f}), kGreen, 2, "turned: near the left edge");
    expectNear(rgbAt(turned, {at.x, at.y - width * 0.4f}), kRed, 2, "turned: near the right edge");
}

TEST_F(OffscreenWindow, TiledRepeatsJoinWithoutASeamAtAnyOffsetAndPlace) {
    open(540, 960);
    // One solid colour makes any other value inside the quad a gap or a blended join, so the
    // comparison below can be exact.
    const TextureId tex = renderer().upload(stripes(32, 16, {kRed}));
    // A scrolling lawn: five repeats across a quad on a fractional pixel, its offset moving in small steps,
    // mirrored or not. Every pixel column inside the quad shows the texture, none the grey below.
    for (const float scale : {5.0f, -5.0f}) {
        for (int step = 0; step < 24; ++step) {
            // Steps of 0.37 put the quad on a different fraction of a pixel each time, while the
            // offset runs from 0 to 0.013 * 23 = 0.299, so the joins between repeats fall in many
            // places.
            const Vec2 at{270.3f + 0.37f * static_cast<float>(step), 480.6f};
            const float width = 401.7f;
            const Image shot = frame([&](Renderer& r) {
                r.drawTiled(tiled(tex, at, {width, 60.5f}, {0.013f * static_cast<float>(step), 0}, {scale, 1}));
            });
            // Rounding the left edge up and the right edge down leaves out columns that the quad
            // covers only in part. At step 0 it runs from 69.45 to 471.15, so columns 70 to 470
            // are read.
            const int from = static_cast<int>(std::ceil(at.x - width / 2)), to = static_cast<int>(at.x + width / 2);
            for (int x = from; x < to; ++x) {
                if (rgbAt(shot, {static_cast<float>(x) + 0.5f, at.y}) == kRed) continue;
                ADD_FAILURE() << "a seam at column " << x << ", scale " << scale << ", step " << step;
                // The first bad column ends the scan, so a broken picture reports one failure and
                // not hundreds.
                break;
            }
        }
    }
}

TEST_F(OffscreenWindow, FilledRectanglesBlendAndStaleTexturesDrawNothing) {
    open(540, 960);
    TextureId tex = renderer().upload(stripes(8, 8, {kRed}));
    renderer().free(tex);
    EXPECT_FALSE(renderer().isValid(tex));
    const TextureId reused = renderer().upload(stripes(8, 8, {kBlue}));
    EXPECT_EQ(reused.index, tex.index) << "the freed slot is reused";
    // An id holds more than its slot index: both ids have the same index yet compare unequal, and
    // this is how the renderer can tell the old one from the texture now in its slot.
    EXPECT_NE(reused, tex);

    const Image shot = frame([&](Renderer& r) {
        r.fillRect({100, 100, 50, 50}, Color{0, 0, 1, 1});
        r.fillRect({300, 100, 50, 50}, Color{1, 1, 1, 0.5f});
        r.drawTexture(quad(tex, {270, 500}, {100, 100}));
        // Counted inside the frame, before present(): the two rectangles count as draws and the
        // stale texture adds none.
        EXPECT_EQ(r.drawCount(), 2) << "the stale texture is not drawn";
    });
    expectNear(rgbAt(shot, {125, 125}), kBlue, 0, "opaque rectangle");
    expectNear(rgbAt(shot, {325, 125}), {148, 148, 148}, 2, "half-transparent white over grey");
    expectNear(rgbAt(shot, {270, 500}), kGrey, 0, "the stale id drew nothing");

    // The new picture is 16 x 4 instead of 8 x 8 and the id stays valid. The quad's own size
    // decides how large it is drawn.
    EXPECT_TRUE(renderer().update(reused, stripes(16, 4, {kGreen})));
    EXPECT_EQ(renderer().textureSize(reused).width, 16);
    const Image updated = frame([&](Renderer& r) { r.drawTexture(quad(reused, {270, 500}, {100, 100})); });
    expectNear(rgbAt(updated, {270, 500}), kGreen, 0, "updated texture with a new size");
    // The freed id is refused although its slot is in use again.
    EXPECT_FALSE(renderer().update(tex, stripes(4, 4, {kGreen})));

    // An opaque texture updated with transparent pixels blends again.
    Image clear = stripes(16, 4, {kGreen});
    // Starting at 3 and stepping by 4 touches only the alpha byte of each pixel. The colour bytes
    // stay green, so a draw that still treated the texture as opaque would show green and not
    // grey.
    for (std::size_t i = 3; i < clear.rgba.size(); i += 4) clear.rgba[i] = 0;
    EXPECT_TRUE(renderer().update(reused, clear));
    const Image hidden = frame([&](Renderer& r) { r.drawTexture(quad(reused, {270, 500}, {100, 100})); });
    expectNear(rgbAt(hidden, {270, 500}), kGrey, 0, "a transparent texture shows what is below");
}

TEST(HeadlessWindow, KeepsTheBookkeepingOfARealWindowAndDrawsIntoMemoryOnlyForCapture) {
    // loggedErrorCount() would otherwise include errors from tests that ran earlier; after this,
    // the one error expected below can only come from this test.
    clearLogRing();
    auto window = openHeadlessWindow();
    Renderer& r = window->renderer();
    EXPECT_FALSE(window->showsFrames()) << "nobody sees a headless frame unless it is captured";
    EXPECT_STREQ(r.name(), "software");
    EXPECT_EQ(r.viewport(), (PixelRect{0, 0, 1080, 1920}));
    EXPECT_FLOAT_EQ(r.pixelsPerCanvasUnit(), 1);

    const TextureId tex = r.upload(placeholderImage(10, 20));
    ASSERT_TRUE(tex);
    EXPECT_EQ(r.textureSize(tex).height, 20);
    EXPECT_FALSE(r.upload(Image{})) << "an empty image makes no texture";
    EXPECT_EQ(loggedErrorCount(), 1);

    r.setKeepLastFrame(true);
    EXPECT_TRUE(window->showsFrames());
    r.beginFrame(kGreyClear);
    r.drawTexture(quad(tex, {5, 5}, {10, 20}));
    r.drawTexture(quad(tex, {5, 5}, {0, 20}));
    r.drawTiled(tiled(tex, {50, 50}, {100, 100}, {0, 0}, {2, 3}));
    EXPECT_EQ(r.drawCount(), 1 + 6) << "one sprite, an empty one skipped, and 2 x 3 tiles";
    r.present();
    const Image shot = r.captureFrame();
    ASSERT_EQ(shot.width, 1080);
    // All the draws above stay in the top left 100 x 100 pixels, so this probe sees only the clear
    // colour.
    expectNear(rgbAt(shot, {500, 1000}), kGrey, 2, "the clear colour fills the frame in memory");

    const int generation = r.sizeGeneration();
    // The headless window takes the new size at once, with no pollEvents() between this call and
    // the checks.
    window->setSize(1000, 1000);
    EXPECT_GT(r.sizeGeneration(), generation);
    EXPECT_NEAR(r.viewport().x, 218, 1);
    // Texture ids do not survive a change of size here, so whoever holds them has to upload the
    // pictures again.
    EXPECT_FALSE(r.isValid(tex)) << "a new frame surface makes every texture again";
    EXPECT_EQ(r.textureCount(), 0u);
}

}  // namespace
