// The letterboxed portrait view, the mappings between world, canvas and window pixels, and the scene camera
// that components shake and flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/draw/Camera.h"
#include "platform/draw/SceneCamera.h"
#include "platform/draw/Window.h"
#include "support/HeadlessEngine.h"

using namespace korvalo;

TEST(Camera, ViewIsTheLargestCentredPortraitRectangleInAnyWindow) {
    const struct {
        int width, height;
        PixelRect view;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},  // exact 9:16: no bars
        {540, 960, {0, 0, 540, 960}},
        {1000, 1000, {218, 0, 563, 1000}},   // square: bars left and right, 562.5 rounded
        {1920, 1080, {656, 0, 608, 1080}},   // landscape
        {1080, 2400, {0, 240, 1080, 1920}},  // a tall phone: bars above and below
        {9, 1000, {0, 492, 9, 16}},
        {1, 1, {0, 0, 1, 1}},  // never an empty view for a real window
        {0, 500, {}},
        {-5, 500, {}},
    };
    for (const auto& c : cases) {
        const PixelRect view = letterboxViewport(c.width, c.height);
        EXPECT_EQ(view, c.view) << c.width << " x " << c.height << " gave " << view.x << ", " << view.y
                                << ", " << view.w << " x " << view.h;
    }
}

TEST(Camera, WorldPointsMapIntoTheViewWithYUp) {
    const PixelRect view{218, 0, 563, 1000};  // a 1000 x 1000 window
    const Camera camera;
    EXPECT_FLOAT_EQ(camera.width(), 11.25f);
    EXPECT_FLOAT_EQ(pixelsPerWorldUnit(camera, view), 50);
    const struct {
        Vec2 world;
        Vec2 pixel;
    } cases[] = {
        {{0, 0}, {218 + 281.5f, 500}},                  // the pitch's centre is the view's centre
        {{0, 10}, {218 + 281.5f, 0}},                   // the top edge of the view
        {{0, -10}, {218 + 281.5f, 1000}},               // the bottom edge
        {{-5.625f, 0}, {218 + 281.5f - 281.25f, 500}},  // the left edge (to within the rounding of the view)
        {{1, 2}, {218 + 281.5f + 50, 400}},
    };
    for (const auto& c : cases) {
        const Vec2 p = worldToPixel(camera, view, c.world);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3) << c.world.x << ", " << c.world.y;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3) << c.world.x << ", " << c.world.y;
        const Vec2 back = pixelToWorld(camera, view, p);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }

    // A camera moved up and zoomed in shows the world around its centre.
    Camera closer;
    closer.centre = {1, 5};
    closer.height = 10;
    const Vec2 p = worldToPixel(closer, view, {1, 5});
    EXPECT_NEAR(p.x, 218 + 281.5f, 1e-3);
    EXPECT_NEAR(p.y, 500, 1e-3);
    EXPECT_FLOAT_EQ(pixelsPerWorldUnit(closer, view), 100);
}

TEST(Camera, CanvasPointsStretchOverTheView) {
    const PixelRect view{218, 0, 563, 1000};
    const struct {
        Vec2 canvas;
        Vec2 pixel;
    } cases[] = {
        {{0, 0}, {218, 0}},
        {{1080, 1920}, {781, 1000}},
        {{540, 960}, {499.5f, 500}},
    };
    for (const auto& c : cases) {
        const Vec2 p = canvasToPixel(view, c.canvas);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
        const Vec2 back = pixelToCanvas(view, p);
        EXPECT_NEAR(back.x, c.canvas.x, 1e-2);
        EXPECT_NEAR(back.y, c.canvas.y, 1e-2);
    }
    EXPECT_NEAR(pixelsPerCanvasUnit(view), 563.0f / 1080.0f, 1e-6);
    EXPECT_EQ(pixelToCanvas(PixelRect{}, {10, 10}), Vec2{}) << "no view: no division by zero";
}

TEST(Camera, DefaultWindowIsPortraitAndFitsTheDisplay) {
    const struct {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1920, 1040, 527, 936},  // a landscape desktop: 90% of its height
        {2560, 1400, 709, 1260},
        {800, 2000, 720, 1280},  // a tall, narrow display: 90% of its width instead
        {0, 0, 8, 14},           // no display information: a tiny window rather than none
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        fitPortraitWindow(c.usableWidth, c.usableHeight, &w, &h);
        EXPECT_EQ(w, c.width) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_EQ(h, c.height) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_LE(w, std::max(c.usableWidth, 9));
        EXPECT_LE(h, std::max(c.usableHeight, 16));
    }
}

namespace {

// An empty running scene and its camera.
struct CameraRun {
    test::HeadlessEngine engine;
    SceneCamera* camera = nullptr;
    CameraRun() {
        engine.load([](Scene&) {});
        camera = sceneCamera();
    }
};

}  // namespace

TEST(SceneCamera, AShakeStaysWithinItsAmplitudeDiesAwayAndGoesOnWhileTheMatchIsFrozen) {
    CameraRun run;
    ASSERT_NE(run.camera, nullptr);
    run.camera->camera.centre = {0, 1};
    run.engine.time().timeScale = 0;  // a goal's freeze: the shake runs on real time
    run.camera->shake(0.2f, 0.5f);
    float furthest = 0;
    float late = 0;
    for (int frame = 1; frame <= 29; ++frame) {
        run.engine.frames(1);
        const Vec2 off = run.camera->view().centre - Vec2{0, 1};
        furthest = std::max(furthest, std::max(std::fabs(off.x), std::fabs(off.y)));
        if (frame >= 25) late = std::max(late, std::max(std::fabs(off.x), std::fabs(off.y)));
        EXPECT_FLOAT_EQ(run.camera->view().height, 20) << "a shake moves the view, never zooms it";
    }
    EXPECT_GT(furthest, 0.1f) << "it shakes";
    EXPECT_LE(furthest, 0.2f);
    EXPECT_LT(late, 0.04f) << "near its end it has almost died away";
    run.engine.frames(2);
    EXPECT_EQ(run.camera->view().centre, (Vec2{0, 1})) << "after half a second the view is still";

    // A weak knock does not cut a strong shake short; a stronger one takes over.
    run.camera->shake(0.3f, 1);
    run.engine.frames(1);
    run.camera->shake(0.05f, 2);
    run.engine.frames(60);
    EXPECT_EQ(run.camera->view().centre, (Vec2{0, 1})) << "the strong shake ran its second and the weak one was dropped";
    run.camera->shake(0, 1);
    run.camera->shake(0.1f, -1);
    EXPECT_EQ(run.camera->view().centre, (Vec2{0, 1})) << "no shake from nothing";
}

TEST(SceneCamera, AFlashFadesFromItsAlphaToNothingAndEachSceneStartsUnlit) {
    CameraRun run;
    run.camera->flash({1, 1, 0.9f, 0.8f}, 0.25f);
    EXPECT_FLOAT_EQ(run.camera->flashColor().a, 0.8f);
    EXPECT_FLOAT_EQ(run.camera->flashColor().b, 0.9f);
    const struct {
        int frames;  // run since the last row
        float alpha;
    } fade[] = {{3, 0.8f * 0.8f}, {6, 0.8f * 0.4f}, {6, 0}};
    for (const auto& f : fade) {
        run.engine.frames(f.frames);
        EXPECT_NEAR(run.camera->flashColor().a, f.alpha, 1e-3) << f.frames;
    }
    run.camera->flash({1, 1, 1, 1}, 1);
    run.camera->shake(0.2f, 1);
    run.camera->settle();
    EXPECT_EQ(run.camera->flashColor().a, 0);
    EXPECT_EQ(run.camera->view().centre, (Vec2{0, 0}));

    run.camera->flash({1, 1, 1, 1}, 5);
    run.engine.load([](Scene&) {});
    EXPECT_EQ(sceneCamera()->flashColor().a, 0) << "a new scene's camera";
}
