// A running scene drawn for real with SDL's offscreen driver and read back as screenshots: sprites, particles
// and the UI where the scene puts them, drawing order, smooth motion between physics states, text caching
// and a frame that allocates nothing once warmed up.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "platform/DrawTestFiles.h"
#include "platform/core/Log.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SceneCamera.h"
#include "platform/draw/ScreenTint.h"
#include "platform/view/PhysicsOverlay.h"
#include "platform/view/SceneDrawer.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Window.h"
#include "platform/physics/Physics.h"
#include "platform/ui/DotMatrixLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "support/HeadlessEngine.h"

// Every C++ allocation of this test program is counted, so that a test can tell that drawing a frame made
// none.
namespace {
// Atomic because any thread of the program may allocate while a test runs. The value is set at
// compile time, so allocations made before main() are counted as well.
std::atomic<long> g_allocations{0};
}  // namespace
#if defined(__GNUC__) && !defined(__clang__)
// GCC takes the replaced operator new for malloc's and warns at every delete inlined against it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replacing this one form is enough for arrays too, since the library's operator new[] calls it by
// default. Allocations of over-aligned types go another way and are not counted.
void* operator new(std::size_t size) {
    ++g_allocations;
    // A request for zero bytes must still return a pointer that is not null, and malloc(0) may
    // return null, so one byte is asked for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so it must go back through free. Both
// the plain and the sized form are replaced, as either may be called.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace korvalo;

namespace {

using testfiles::expectNear;
using testfiles::Rgb;
using testfiles::rgbAt;

using PixelTest = std::function<bool(const std::uint8_t*)>;

// The limits accept slightly blended edge pixels but not the clear colour, whose channels are all
// 40. The three tests exclude one another, so a pixel counts for one colour at most.
bool isRed(const std::uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool isBlue(const std::uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] > 200; }
bool isGreen(const std::uint8_t* p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; }
// Rich text's orange is #FFA500; anti-aliased edges blend it with the grey below, so the test is on hue.
bool isOrange(const std::uint8_t* p) { return p[0] > 180 && p[1] > 100 && p[1] < 190 && p[2] < 70; }

// Pixels passing the test inside [x0, x1) x [y0, y1), and their bounding box.
struct Found {
    // As long as nothing is found the box stays inside out. Its edges and centre mean something
    // only when count is above zero.
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    // The edges are inclusive, and the 1 turns them into the middle of the area: pixels 50 to 149
    // give 100, the point a rectangle from 50 to 150 is centred on.
    Vec2 centre() const { return {(left + right + 1) / 2.0f, (top + bottom + 1) / 2.0f}; }
};
Found find(const Image& image, const PixelTest& test, int x0 = 0, int y0 = 0, int x1 = 1 << 30,
           int y1 = 1 << 30) {
    Found f;
    // The bounds are clamped to the image, so the huge defaults mean the whole picture and a
    // region may reach beyond it.
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (test(image.pixel(x, y))) {
                ++f.count;
                f.left = std::min(f.left, x), f.right = std::max(f.right, x);
                f.top = std::min(f.top, y), f.bottom = std::max(f.bottom, y);
            }
    return f;
}

// The same grey twice, once as the clear colour and once in the form that screenshot pixels are
// compared with. Change both together.
constexpr Rgb kGrey{40, 40, 40};
const Color kGreyClear = Color::rgba8(40, 40, 40);

// Places a UI object's rectangle at a canvas rectangle (top-left corner and size).
UiRect& place(SceneObject& o, CanvasRect r) {
    UiRect& rect = o.addComponent<UiRect>();
    // With anchors and pivot at the top left, anchoredPosition is the corner itself. Callers that
    // set the pivot to the middle afterwards make the same numbers mean the centre, so {540, 1000,
    // 400, 200} then spans 340 to 740.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    rect.anchoredPosition = {r.x, r.y};
    rect.size = {r.width, r.height};
    return rect;
}

SpriteRenderer& sprite(Scene& s, const std::string& name, const std::string& picture, Vec2 at, Vec2 size,
                       SceneObject* parent = nullptr) {
    // The position below is local to the parent, so a sprite with a parent is placed in that
    // parent's scaled and turned space. Without a parent it is a world position.
    SceneObject& o = s.create(name, parent);
    o.transform().setLocalPosition({at.x, at.y});
    SpriteRenderer& r = o.addComponent<SpriteRenderer>();
    r.picture = picture;
    r.size = size;
    return r;
}

class SceneDrawerTest : public ::testing::Test {
  protected:
    // Set before the first window of the suite is opened, because SDL reads the variable when its
    // video part starts. The last argument overrides a value from the caller's environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    void SetUp() override { open(540, 960); }

    void open(int width, int height) {
        // The drawer was built on the old window's renderer, so it has to go before that window is
        // replaced below.
        drawer.reset();
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        // Without vsync a test that draws a hundred frames doesn't wait for a display.
        settings.vsync = false;
        window = openSdlWindow(settings);
        ASSERT_TRUE(window) << "the offscreen driver should always give a window";
        // Screenshots are taken after present(), so the renderer must keep the finished frame for
        // captureFrame().
        window->renderer().setKeepLastFrame(true);
        drawer = std::make_unique<SceneDrawer>(window->renderer(), pictures);
    }
    Renderer& renderer() { return window->renderer(); }

    Scene& load(const std::function<void(Scene&)>& build) { return engineFixture.load(build); }

    // One frame of the running scene, with overlay drawing after it, as a screenshot.
    Image frame(float interpolation = 1, const std::function<void()>& overlay = {}) {
        renderer().beginFrame(kGreyClear);
        // The order is the contract here: the scene goes between beginFrame() and present(), and
        // the overlay comes after it, so it lies on top. The fixture's own camera is passed in
        // every frame; a scene camera takes effect inside the drawer.
        drawer->draw(engineFixture.scene(), camera, interpolation);
        if (overlay) overlay();
        renderer().present();
        return renderer().captureFrame();
    }

    std::string square(const std::string& name, const std::string& fill) {
        return folder.write(name,
                            testfiles::svgDocument(64, "<rect width='64' height='64' fill='" + fill + "'/>"));
    }
    // A 2:1 picture, red on the left half and blue on the right.
    std::string halves() {
        return folder.write(
            "halves.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='128' height='64' viewBox='0 0 128 64'>"
            "<rect width='64' height='64' fill='#ff0000'/>"
            "<rect x='64' width='64' height='64' fill='#0000ff'/></svg>");
    }

    // A red ball at (-2, 0) with a body moving right a quarter unit a physics step, after four frames;
    // `dress` adds to it while the scene is built.
    RigidBody* movingBall(const std::function<void(SceneObject&)>& dress) {
        // The circle touches all four sides of its picture, so the drawn ball is as wide as its
        // sprite and its bounding box can be compared with the sprite's size.
        const std::string ball = folder.write(
            "ball.svg", testfiles::svgDocument(64, "<circle cx='32' cy='32' r='32' fill='#ff0000'/>"));
        RigidBody* body = nullptr;
        load([&](Scene& s) {
            SpriteRenderer& r = sprite(s, "ball", ball, {-2, 0}, {1, 1});
            body = &r.object().addComponent<RigidBody>();
            // No gravity, so the body moves along x alone and its two physics states differ in one
            // coordinate.
            body->gravityScale = 0;
            r.object().addComponent<CircleCollider>().radius = 0.5f;
            dress(r.object());
        });
        engineFixture.frames(1);
        // 30 units a second at a quarter unit a step means 120 steps a second. Tests that rely on
        // the step check it from the body's two states.
        body->setVelocity({30, 0});
        engineFixture.frames(3);
        return body;
    }

    // Members are destroyed in reverse order, and that order is needed: the drawer uses the
    // window's renderer and the picture cache, so both must be declared before it.
    test::HeadlessEngine engineFixture;
    testfiles::TempFolder folder;
    PictureCache pictures{1};
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    // The view the expected pixels are worked out from: in the 540 x 960 window the world's origin
    // is at (270, 480), a unit is 48 pixels, and y grows upwards in the world but downwards on the
    // screen.
    const Camera camera;
};

TEST_F(SceneDrawerTest, SpriteImageAndLabelAppearWhereTheSceneSays) {
    const std::string ball = folder.write(
        "ball.svg", testfiles::svgDocument(64, "<circle cx='32' cy='32' r='32' fill='#ff0000'/>"));
    const std::string green = square("green.svg", "#00ff00");
    load([&](Scene& s) {
        sprite(s, "ball", ball, {2, 3}, {2, 2});
        // Everything that must not show is green, by four different ways of hiding it: an
        // invisible sprite, a disabled one, one below an inactive parent, and an invisible image.
        // One count of green pixels then covers them all.
        sprite(s, "hidden", green, {-3, -5}, {2, 2}).visible = false;
        sprite(s, "disabled", green, {-3, 5}, {2, 2}).setEnabled(false);
        SceneObject& inactive = s.create("inactive");
        sprite(s, "inside", green, {3, -5}, {2, 2}, &inactive);
        inactive.setActive(false);

        SceneObject& image = s.create("image");
        place(image, {100, 1500, 200, 100});
        image.addComponent<UiImage>().color = Color{0, 0, 1, 1};
        SceneObject& hiddenImage = s.create("hiddenImage");
        place(hiddenImage, {600, 1500, 200, 100});
        UiImage& hidden = hiddenImage.addComponent<UiImage>();
        hidden.color = Color{0, 1, 0, 1};
        hidden.visible = false;

        SceneObject& label = s.create("label");
        place(label, {140, 200, 800, 200});
        TextLabel& text = label.addComponent<TextLabel>();
        text.text = "<color=orange>GOAL</color>";
        text.fontSize = 120;
    });
    const Image shot = frame();
    ASSERT_EQ(shot.width, 540);

    // World (2, 3) is 2 units right of and 3 above the view's centre (270, 480), at 48 pixels a unit.
    const Found red = find(shot, isRed);
    EXPECT_NEAR(red.centre().x, 270 + 2 * 48, 1.0);
    EXPECT_NEAR(red.centre().y, 480 - 3 * 48, 1.0);
    // Two units at 48 pixels each.
    EXPECT_NEAR(red.right - red.left + 1, 96, 2);
    EXPECT_EQ(find(shot, isGreen).count, 0)
        << "hidden, disabled and inactive sprites and images draw nothing";

    // The canvas is drawn at half size: the image's rectangle is (50, 750) to (150, 800).
    expectNear(rgbAt(shot, {100, 775}), {0, 0, 255}, 0, "image centre");
    expectNear(rgbAt(shot, {48, 775}), kGrey, 0, "left of the image");
    expectNear(rgbAt(shot, {152, 775}), kGrey, 0, "right of the image");
    // The rectangle lies on whole pixels and has a flat colour, so its area is exact. A blurred
    // edge or one extra column would show here.
    EXPECT_EQ(find(shot, isBlue).count, 100 * 50);

    // The label's rectangle is (70, 100) to (470, 200); its orange text is inside it, centred.
    const Found inside = find(shot, isOrange, 70, 100, 470, 200);
    EXPECT_GT(inside.count, 500);
    // Equal counts for the whole picture and for the rectangle mean that nothing was drawn outside
    // it.
    EXPECT_EQ(find(shot, isOrange).count, inside.count) << "no orange outside the label";
    EXPECT_NEAR(inside.centre().x, 270, 4);
    EXPECT_NEAR(inside.centre().y, 150, 6);
}

TEST_F(SceneDrawerTest, SpriteOptionsPlaceTurnMirrorTintAndTileThePicture) {
    const std::string picture = halves();
    // A 4 x 2 unit sprite at the origin is 192 x 96 pixels round (270, 480): probes are relative to it.
    const struct {
        const char* what;
        std::function<void(SpriteRenderer&)> setUp;
        Vec2 probe;
        Rgb expected;
    } cases[] = {
        {"plain: left half red", [](SpriteRenderer&) {}, {-48, 0}, {255, 0, 0}},
        {"plain: right half blue", [](SpriteRenderer&) {}, {48, 0}, {0, 0, 255}},
        {"plain: nothing beyond its size", [](SpriteRenderer&) {}, {100, 0}, kGrey},
        {"mirrored: left half blue", [](SpriteRenderer& r) { r.flipX = true; }, {-48, 0}, {0, 0, 255}},
        {"negative x scale mirrors",
         [](SpriteRenderer& r) {
             // The left probe now sees what was on the right, the same result as flipX.
             r.transform().setLocalScale({-1, 1, 1});
         },
         {-48, 0},
         {0, 0, 255}},
        {"negative y scale mirrors upside down: left stays left",
         [](SpriteRenderer& r) {
             // The picture is the same from top to bottom, so only a wrong left-to-right mirroring
             // would show.
             r.transform().setLocalScale({1, -1, 1});
         },
         {-48, 0},
         {255, 0, 0}},
        {"tint multiplies",
         [](SpriteRenderer& r) {
             // Half of red's 255 is 127.5; the comparison allows for the rounding either way.
             r.color = {0.5f, 1, 1, 1};
         },
         {-48, 0},
         {128, 0, 0}},
        {"transparent colour draws nothing", [](SpriteRenderer& r) { r.color.a = 0; }, {-48, 0}, kGrey},
        {"pivot at the left middle: the picture starts at the object",
         [](SpriteRenderer& r) {
             // The object's position is now the sprite's left edge, so the picture covers 0 to 192
             // instead of -96 to 96: red up to 96, blue from there.
             r.pivot = {0, 0.5f};
         },
         {48, 0},
         {255, 0, 0}},
        {"pivot at the left middle: its right half further right",
         [](SpriteRenderer& r) {
             r.pivot = {0, 0.5f};
         },
         {144, 0},
         {0, 0, 255}},
        {"pivot at the left middle: nothing left of the object",
         [](SpriteRenderer& r) {
             r.pivot = {0, 0.5f};
         },
         {-48, 0},
         kGrey},
        {"turned a quarter counter-clockwise: the right half points up",
         [](SpriteRenderer& r) {
             // A positive angle turns counter-clockwise, so what pointed right points up, which is
             // a negative y on the screen.
             r.transform().setLocalEulerAngles({0, 0, 90});
         },
         {0, -48},
         {0, 0, 255}},
        {"material offset of half a texture starts with the blue half",
         [](SpriteRenderer& r) {
             // The offset is added to the place in the texture: 0.25 + 0.5 = 0.75, which is blue.
             r.material.mainTextureOffset = {0.5f, 0};
         },
         {-48, 0},
         {0, 0, 255}},
        {"material offset wraps round to red at the right",
         [](SpriteRenderer& r) {
             // 0.75 + 0.5 = 1.25 lies beyond the texture and wraps to 0.25, which is red.
             r.material.mainTextureOffset = {0.5f, 0};
         },
         {48, 0},
         {255, 0, 0}},
        {"material scale of two repeats: blue in the first quarter's right part",
         [](SpriteRenderer& r) {
             // The probe at -30 is 66 of 192 pixels in, or 0.34. Doubled that is 0.69, in the blue
             // half of the first repeat.
             r.material.mainTextureScale = {2, 1};
         },
         {-30, 0},
         {0, 0, 255}},
        {"material scale of two repeats: red again after the middle",
         [](SpriteRenderer& r) {
             // The probe at 18 is 0.59 across. Doubled that is 1.19, or 0.19 into the second
             // repeat, which is red.
             r.material.mainTextureScale = {2, 1};
         },
         {18, 0},
         {255, 0, 0}},
        {"a material scale of minus one runs the texture mirrored: blue on the left",
         [](SpriteRenderer& r) { r.material.mainTextureScale = {-1, 1}; },
         {-48, 0},
         {0, 0, 255}},
        {"a material scale of minus one: red on the right",
         [](SpriteRenderer& r) { r.material.mainTextureScale = {-1, 1}; },
         {48, 0},
         {255, 0, 0}},
        {"minus two repeats: red again just left of the middle",
         [](SpriteRenderer& r) { r.material.mainTextureScale = {-2, 1}; },
         {-18, 0},
         {255, 0, 0}},
        {"a negative material y scale draws upside down, never nothing",
         [](SpriteRenderer& r) { r.material.mainTextureScale = {1, -1}; },
         {-48, 0},
         {255, 0, 0}},
        {"a negative transform scale mirrors a scrolled texture",
         [](SpriteRenderer& r) {
             // Scrolled by half, the sprite shows blue on the left and red on the right. The
             // object's mirroring must be applied after that, so the left probe sees red.
             r.material.mainTextureOffset = {0.5f, 0};
             r.transform().setLocalScale({-1, 1, 1});
         },
         {-48, 0},
         {255, 0, 0}},
        {"mirrored twice over is the scrolled texture again",
         [](SpriteRenderer& r) {
             // Mirrored by the object, the left probe reads the place 0.75. The material makes
             // that -0.75 + 0.5 = -0.25, which wraps to 0.75: blue, as with the offset alone.
             r.material.mainTextureOffset = {0.5f, 0};
             r.material.mainTextureScale = {-1, 1};
             r.transform().setLocalScale({-1, 1, 1});
         },
         {-48, 0},
         {0, 0, 255}},
        // A square picture in the 2:1 sprite keeps its aspect: a 96-pixel square in the middle.
        {"material texture replaces the picture",
         [this](SpriteRenderer& r) { r.material.mainTexture = square("green.svg", "#00ff00"); },
         {-40, 0},
         {0, 255, 0}},
        {"material texture keeps its aspect",
         [this](SpriteRenderer& r) { r.material.mainTexture = square("green.svg", "#00ff00"); },
         {60, 0},
         kGrey},
    };
    for (const auto& c : cases) {
        // Every case gets a scene of its own, so no option set by one case is left over for the
        // next.
        load([&](Scene& s) { c.setUp(sprite(s, "sprite", picture, {0, 0}, {4, 2})); });
        expectNear(rgbAt(frame(), Vec2{270, 480} + c.probe), c.expected, 3, c.what);
    }

    // A child of a scaled, turned parent: twice as large, turned with it, at the parent's turned offset.
    load([&](Scene& s) {
        SceneObject& parent = s.create("parent");
        parent.transform().setLocalScale({2, 2, 1});
        parent.transform().setLocalEulerAngles({0, 0, 90});
        sprite(s, "child", picture, {1, 0}, {4, 2}, &parent);
    });
    const Image shot = frame();
    // The child's centre is the parent's (1, 0) scaled and turned: world (0, 2), pixel (270, 384); its right
    // half points up, 96 pixels wide.
    expectNear(rgbAt(shot, {270, 384 - 90}), {0, 0, 255}, 3, "child: blue half above");
    // The child's 4 x 2 units become 8 x 4 under the parent's scale and stand upright after the
    // turn, 384 pixels high. Each half is therefore 192 pixels high, and 90 from the centre is
    // near its middle.
    expectNear(rgbAt(shot, {270, 384 + 90}), {255, 0, 0}, 3, "child: red half below");
    // Four units across at 48 pixels each; without the parent's scale it would be 96.
    EXPECT_NEAR(find(shot, isBlue).right - find(shot, isBlue).left + 1, 192, 3) << "the parent's scale";
}

TEST_F(SceneDrawerTest, ATiltOutOfTheScreenForeshortensTheSpriteAndPastNinetyDegreesShowsItFlipped) {
    // A 2:1 picture, red in its top-left quarter and blue elsewhere: 192 x 96 pixels round (270, 480) as a
    // 4 x 2 unit sprite.
    const std::string corner = folder.write(
        "corner.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='128' height='64' viewBox='0 0 128 64'>"
        "<rect width='128' height='64' fill='#0000ff'/><rect width='64' height='32' fill='#ff0000'/></svg>");
    // Both colours of the picture together give its outline, whichever part of it ends up where.
    const auto drawn = [](const std::uint8_t* p) { return isRed(p) || isBlue(p); };
    // A tilt multiplies the side across its axis by the cosine. At 60 degrees 96 pixels become 48,
    // and the red probe moves from -24 to -12. At 120 degrees the cosine is -0.5: the same size,
    // but with the sign turned, so the probe is at +12. In the last case the quarter turn comes
    // after the tilt and takes (-48, -12) to (-12, 48).
    const struct {
        const char* what;
        Vec3 euler;
        int width, height;  // pixels
        Vec2 redProbe;      // relative to the centre: the red quarter is there
    } cases[] = {
        {"upright", {0, 0, 0}, 192, 96, {-48, -24}},
        {"60 degrees about x: half the height", {60, 0, 0}, 192, 48, {-48, -12}},
        {"60 degrees about y: half the width", {0, 60, 0}, 96, 96, {-24, -24}},
        {"120 about x: half the height, seen from behind upside down", {120, 0, 0}, 192, 48, {-48, 12}},
        {"120 about y: half the width, seen from behind mirrored", {0, 120, 0}, 96, 96, {24, -24}},
        {"180 about x: whole, upside down", {180, 0, 0}, 192, 96, {-48, 24}},
        {"a tilt and a turn: a quarter turn stands the short side up", {60, 0, 90}, 48, 192, {-12, 48}},
    };
    for (const auto& c : cases) {
        load([&](Scene& s) { sprite(s, "sprite", corner, {0, 0}, {4, 2}).transform().setLocalEulerAngles(c.euler); });
        const Image shot = frame();
        const Found f = find(shot, drawn);
        EXPECT_NEAR(f.right - f.left + 1, c.width, 2) << c.what;
        EXPECT_NEAR(f.bottom - f.top + 1, c.height, 2) << c.what;
        // The outline would be the same for a picture flipped the wrong way. The red quarter is in
        // one corner, so this single pixel tells the four flips apart.
        EXPECT_TRUE(isRed(shot.pixel(static_cast<int>(270 + c.redProbe.x), static_cast<int>(480 + c.redProbe.y))))
            << c.what;
    }
    // The cosine of 90 degrees is zero up to rounding, so the sprite has no height left. It must
    // vanish instead of leaving a thin line.
    load([&](Scene& s) { sprite(s, "edge-on", corner, {0, 0}, {4, 2}).transform().setLocalEulerAngles({90, 0, 0}); });
    EXPECT_EQ(find(frame(), drawn).count, 0) << "edge-on at 90 degrees";

    // A child of a tilted parent is foreshortened with it, where the transform says it is seen; the physics'
    // plane ignores the tilt.
    SpriteRenderer* child = nullptr;
    load([&](Scene& s) {
        SceneObject& parent = s.create("parent");
        parent.transform().setLocalEulerAngles({60, 0, 0});
        child = &sprite(s, "child", corner, {0, 2}, {4, 2}, &parent);
    });
    const Found f = find(frame(), drawn);
    // seenFrame() gives the object as it looks on the screen, and its origin is the object's
    // place. Two units up a parent tilted by 60 degrees look like 2 * 0.5 = 1 unit.
    const Vec2 seen = child->transform().seenFrame().matrix.apply({0, 0});
    EXPECT_NEAR(seen.y, 1, 1e-4);
    EXPECT_NEAR(f.centre().y, 480 - 48 * seen.y, 1.5) << "drawn where the transform sees it";
    // The child's own two units are halved as well, to one unit or 48 pixels.
    EXPECT_NEAR(f.bottom - f.top + 1, 48, 2);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-4) << "bodies stay in the plane";
}

TEST_F(SceneDrawerTest, SortingOrderThenSceneOrderDecideWhatIsOnTop) {
    const std::string red = square("red.svg", "#ff0000"), green = square("green.svg", "#00ff00"),
                      blue = square("blue.svg", "#0000ff");
    // The squares cover one another exactly, so the middle pixel shows whichever was drawn last.
    // In the third case green lies above blue although blue comes later in the scene, so the order
    // must outweigh the position.
    const struct {
        const char* what;
        int redOrder, greenOrder, blueOrder;
        PixelTest onTop;
    } cases[] = {
        {"equal orders: the last in scene order", 0, 0, 0, isBlue},
        {"the highest order, though first in the scene", 1, 0, 0, isRed},
        {"the highest order in the middle", -1, 3, 2, isGreen},
    };
    for (const auto& c : cases) {
        load([&](Scene& s) {
            sprite(s, "red", red, {0, 0}, {2, 2}).sortingOrder = c.redOrder;
            sprite(s, "green", green, {0, 0}, {2, 2}).sortingOrder = c.greenOrder;
            sprite(s, "blue", blue, {0, 0}, {2, 2}).sortingOrder = c.blueOrder;
        });
        const Image shot = frame();
        EXPECT_TRUE(c.onTop(shot.pixel(270, 480))) << c.what;
    }

    // Particles draw above sprites of the same order, below sprites of a higher one.
    for (const int spriteOrder : {0, 1}) {
        load([&](Scene& s) {
            SceneObject& sparks = s.create("sparks");
            // The spark has the size of the sprite and no speed, so it covers the probe. Its
            // colour stays white, which leaves the texture's green as it is, and ten seconds are
            // far more than the frames run here.
            ParticleEmitter& emitter = sparks.addComponent<ParticleEmitter>();
            emitter.texture = green;
            emitter.startSpeed = 0;
            emitter.startSize = emitter.endSize = 2;
            emitter.colorOverLifetime = {{0, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 1}}};
            emitter.startLifetime = 10;
            // The sprite is created after the emitter, so at equal orders scene order alone would
            // put red on top. Green at order 0 shows that the kind of drawing decides.
            sprite(s, "red", red, {0, 0}, {2, 2}).sortingOrder = spriteOrder;
        });
        engineFixture.frames(3);
        const Image shot = frame();
        EXPECT_TRUE((spriteOrder == 0 ? isGreen : isRed)(shot.pixel(270, 480)))
            << "sprite order " << spriteOrder;
    }

    // UI: a root object's sorting order lifts its whole subtree above later roots.
    for (const int firstOrder : {0, 5}) {
        load([&](Scene& s) {
            SceneObject& first = s.create("first");
            // The order is set on the root and not on the child that is probed, so the child must
            // inherit its root's place in the drawing order. At order 0 the later root covers it.
            place(first, {0, 0, 1080, 1920}).sortingOrder = firstOrder;
            SceneObject& child = s.create("child", &first);
            place(child, {400, 800, 200, 200});
            child.addComponent<UiImage>().color = Color{1, 0, 0, 1};
            SceneObject& second = s.create("second");
            place(second, {400, 800, 200, 200});
            second.addComponent<UiImage>().color = Color{0, 1, 0, 1};
        });
        const Image shot = frame();
        EXPECT_TRUE((firstOrder == 0 ? isGreen : isRed)(shot.pixel(250, 450)))
            << "first root order " << firstOrder;
    }
}

TEST_F(SceneDrawerTest, ATintCoversThePitchAboveLowerPicturesAndAdditivePicturesLightenWhatIsBelow) {
    const std::string red = square("red.svg", "#ff0000"), blue = square("blue.svg", "#0000ff");
    const std::string white = square("white.svg", "#ffffff");
    // A blue square at (-2, 0), a red one at (2, 0) above the tint, the tint at order 5 over the grey clear.
    load([&](Scene& s) {
        sprite(s, "blue", blue, {-2, 0}, {2, 2});
        sprite(s, "red", red, {2, 0}, {2, 2}).sortingOrder = 10;
        ScreenTint& storm = s.create("storm").addComponent<ScreenTint>();
        // Black at half strength halves what is below it: 255 becomes 128 and the grey 40 becomes
        // 20.
        storm.color = Color{0, 0, 0, 0.5f};
        storm.sortingOrder = 5;
        SceneObject& score = s.create("score");
        place(score, {0, 0, 200, 100});
        // Green in the corner, under the tint's area. It must come out at full strength, since a
        // tint's order is compared with pictures of the world and not with the UI.
        score.addComponent<UiImage>().color = Color{0, 1, 0, 1};
    });
    Image shot = frame();
    expectNear(rgbAt(shot, {270 - 96, 480}), {0, 0, 128}, 2, "the pitch's picture under the tint is darkened");
    expectNear(rgbAt(shot, {270, 800}), {20, 20, 20}, 2, "the clear grey too");
    expectNear(rgbAt(shot, {270 + 96, 480}), {255, 0, 0}, 2, "a picture above the tint stays lit");
    expectNear(rgbAt(shot, {50, 25}), {0, 255, 0}, 2, "the UI is above every tint");
    // The component is changed in the running scene from here on, so these frames also show that a
    // new colour takes effect without a reload.
    ScreenTint* storm = engineFixture.scene().find("storm")->getComponent<ScreenTint>();
    storm->color = Color{1, 1, 1, 1};  // a flash
    expectNear(rgbAt(frame(), {270, 800}), {255, 255, 255}, 0, "a full flash");
    storm->color.a = 0;
    expectNear(rgbAt(frame(), {270, 800}), kGrey, 0, "a spent tint draws nothing");

    // Additive: red over blue gives magenta, over the grey it lightens it, at half strength half as much.
    const struct {
        const char* what;
        float alpha;
        Vec2 probe;
        Rgb expected;
    } cases[] = {
        {"over blue", 1, {270 - 24, 480}, {255, 0, 255}},
        {"over grey", 1, {270 + 24, 480}, {255, 40, 40}},
        {"half strength over grey", 0.5f, {270 + 24, 480}, {168, 40, 40}},
    };
    for (const auto& c : cases) {
        load([&](Scene& s) {
            sprite(s, "blue", blue, {-1, 0}, {2, 2});
            SpriteRenderer& glow = sprite(s, "glow", red, {0, 0}, {2, 2});
            glow.blendMode = BlendMode::Additive;
            glow.color.a = c.alpha;
            glow.sortingOrder = 1;
        });
        expectNear(rgbAt(frame(), c.probe), c.expected, 3, c.what);
    }
    // Additive sparks: a red spark over the blue square.
    load([&](Scene& s) {
        sprite(s, "blue", blue, {0, 0}, {2, 2});
        ParticleEmitter& sparks = s.create("sparks").addComponent<ParticleEmitter>();
        // A white texture takes on the spark's colour in full, so what is added is pure red.
        sparks.texture = white;
        sparks.blendMode = BlendMode::Additive;
        sparks.startSpeed = 0;
        sparks.startSize = sparks.endSize = 1;
        sparks.startLifetime = 10;
        sparks.colorOverLifetime = {{0, Color{1, 0, 0, 1}}, {1, Color{1, 0, 0, 1}}};
    });
    // Particles are born while the scene runs, so it must advance before there is a spark to draw.
    engineFixture.frames(3);
    expectNear(rgbAt(frame(), {270, 480}), {255, 0, 255}, 3, "an additive spark");
}

TEST_F(SceneDrawerTest, ASceneCameraMovedShakenOrFlashedByAComponentIsWhatTheFrameShows) {
    const std::string red = square("red.svg", "#ff0000");
    load([&](Scene& s) {
        sprite(s, "ball", red, {0, 0}, {1, 1});
        SceneObject& score = s.create("score");
        place(score, {0, 0, 200, 100});
        score.addComponent<UiImage>().color = Color{0, 0, 1, 1};
    });
    // This frame has to come before the call to sceneCamera() below, as it checks the view without
    // one.
    EXPECT_NEAR(find(frame(), isRed).centre().x, 270, 1) << "no scene camera yet: the default view";
    // This local hides the fixture's camera of the same name. frame() is a member and goes on
    // passing the fixture's, so the movement seen below comes from the scene's camera.
    SceneCamera* camera = sceneCamera();
    camera->camera.centre = {1, 0};
    EXPECT_NEAR(find(frame(), isRed).centre().x, 270 - 48, 1) << "the scene's camera looks further right";

    camera->shake(0.5f, 1);
    // The shake moves the view as time passes, so the scene has to run before there is anything to
    // see.
    engineFixture.frames(3);
    // view() is the camera with the shake in it, while camera.centre stays where the test put it.
    const Vec2 shaken = camera->view().centre;
    // The offset must be large enough to measure: 0.05 units are 2.4 pixels, more than the
    // tolerance of one below.
    ASSERT_GT((shaken - Vec2{1, 0}).length(), 0.05f);
    const Found moved = find(frame(), isRed);
    // The ball is at the origin, so a view moved right shows it further left, and a view moved up
    // shows it lower. That is why the two formulas have opposite signs.
    EXPECT_NEAR(moved.centre().x, 270 + (0 - shaken.x) * 48, 1) << "the world's picture shakes";
    EXPECT_NEAR(moved.centre().y, 480 + (shaken.y - 0) * 48, 1);
    // The next frames probe fixed pixels, so the shake is ended first.
    camera->settle();

    camera->flash({1, 1, 1, 0.5f}, 1);
    const Image lit = frame();
    // The camera is still centred on (1, 0), hence the probe 48 pixels left of the middle. Half
    // white over red lifts the two empty channels to 128.
    expectNear(rgbAt(lit, {270 - 48, 480}), {255, 128, 128}, 3, "the flash lights the pitch's pictures");
    expectNear(rgbAt(lit, {50, 25}), {0, 0, 255}, 0, "and leaves the UI as it is");
}

TEST_F(SceneDrawerTest, ThePhysicsOverlayOutlinesTriggerZonesAndCollidersOnlyWhileSwitchedOn) {
    // Trigger zones are outlined in yellow and solid colliders in cyan, so each kind can be
    // searched for by itself.
    const auto yellow = [](const std::uint8_t* p) { return p[0] > 230 && p[1] > 190 && p[2] < 60; };
    const auto cyan = [](const std::uint8_t* p) { return p[0] < 80 && p[1] > 200 && p[2] > 230; };
    load([&](Scene& s) {
        // A goal's trigger zone, 4 x 1 units at (0, 5), on an object turned a quarter: 1 wide, 4 high.
        SceneObject& goal = s.create("goal");
        goal.transform().setLocalPosition({0, 5});
        goal.transform().setLocalEulerAngles({0, 0, 90});
        BoxCollider& zone = goal.addComponent<BoxCollider>();
        zone.size = {4, 1};
        zone.isTrigger = true;
        // A ball with a body, radius 0.5 scaled twice: 1 unit round (-2, -3).
        SceneObject& ball = s.create("ball");
        ball.transform().setLocalPosition({-2, -3});
        ball.transform().setLocalScale({2, 2, 1});
        ball.addComponent<RigidBody>().gravityScale = 0;
        ball.addComponent<CircleCollider>();
        SceneObject& off = s.create("off");
        // This object stays at the origin, away from the other two. An outline drawn for it would
        // fall into the region round the middle that is searched at the end.
        off.addComponent<BoxCollider>().setEnabled(false);
    });
    engineFixture.frames(1);
    Image shot = frame();
    EXPECT_EQ(find(shot, yellow).count + find(shot, cyan).count, 0) << "off by default";

    // The switch is global. It is turned off again right after the one frame that needs it, before
    // any check, so it can't reach another test.
    setPhysicsOverlay(true);
    shot = frame();
    setPhysicsOverlay(false);
    const Found zone = find(shot, yellow), ball = find(shot, cyan);
    // The zone's outline: x 270 +- 24, y 480 - 240 +- 96.
    EXPECT_NEAR(zone.left, 270 - 24, 2);
    EXPECT_NEAR(zone.right, 270 + 24, 2);
    EXPECT_NEAR(zone.top, 240 - 96, 2);
    EXPECT_NEAR(zone.bottom, 240 + 96, 2);
    expectNear(rgbAt(shot, {270, 240}), kGrey, 0, "an outline, not a filled zone");
    EXPECT_NEAR(ball.centre().x, 270 - 96, 2);
    EXPECT_NEAR(ball.centre().y, 480 + 144, 2);
    // The radius 0.5 is scaled by 2, so the outline is two units or 96 pixels across.
    EXPECT_NEAR(ball.right - ball.left, 96, 4) << "the scaled radius";
    EXPECT_EQ(find(shot, cyan, 200, 400, 340, 560).count, 0) << "the disabled collider draws nothing";
    EXPECT_EQ(find(frame(), yellow).count, 0) << "switched off again";
}

TEST_F(SceneDrawerTest, ParticlesAreTintedByLifetimeAndShrink) {
    const std::string white = square("white.svg", "#ffffff");
    ParticleEmitter* emitter = nullptr;
    load([&](Scene& s) {
        SceneObject& o = s.create("sparks");
        o.transform().setLocalPosition({-2, 0});
        emitter = &o.addComponent<ParticleEmitter>();
        emitter->texture = white;
        // Without speed the spark stays at its emitter, so later frames can be probed at the same
        // pixel.
        emitter->startSpeed = 0;
        emitter->startSize = 2;
        emitter->endSize = 0;
        emitter->startLifetime = 1;
        emitter->emissionRate = 1000;
        // The high rate fills the one place at once, and the limit keeps it at that until the
        // spark dies. Both screenshots therefore show a single spark of known age.
        emitter->maxParticles = 1;
        emitter->colorOverLifetime = {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}};
    });
    engineFixture.frames(2);  // born in the first frame, a frame old now
    ASSERT_EQ(emitter->particles().size(), 1u);
    // A copy, since the particle goes on ageing when the scene runs. Its age belongs to the frame
    // drawn next.
    const Particle young = emitter->particles().front();
    const Image first = frame();
    // Takes red, blue and the mixtures between them, as the colour changes with age. The grey 40
    // stays out.
    const Found a = find(first, [](const std::uint8_t* p) { return p[0] > 100 || p[2] > 100; });
    const Vec2 at{270 - 2 * 48, 480};
    EXPECT_NEAR(a.centre().x, at.x, 1.5);
    // The size runs evenly from 2 units to 0: a spark a tenth of its life old is 96 * 0.9, about
    // 86 pixels wide.
    EXPECT_NEAR(a.right - a.left + 1, 96 * (1 - young.age / young.lifetime), 2);
    EXPECT_GT(rgbAt(first, at)[0], 200) << "a young particle is red";

    engineFixture.frames(40);
    ASSERT_EQ(emitter->particles().size(), 1u);
    const Particle old = emitter->particles().front();
    // The spark must be well past its middle for the colour check to mean anything, and this fails
    // clearly if it is a newborn instead.
    ASSERT_GT(old.age / old.lifetime, 0.6f);
    const Image later = frame();
    const Rgb colour = rgbAt(later, at);
    EXPECT_GT(colour[2], colour[0]) << "an old particle is more blue than red";
    const Found b = find(later, [](const std::uint8_t* p) { return p[0] > 100 || p[2] > 100; });
    EXPECT_NEAR(b.right - b.left + 1, 96 * (1 - old.age / old.lifetime), 2) << "it has shrunk";
}

TEST_F(SceneDrawerTest, BodiesAreDrawnBetweenTheirLastTwoPhysicsStates) {
    const std::string marker = square("blue.svg", "#0000ff");
    RigidBody* body = movingBall([&](SceneObject& ball) {
        // A child marker one unit above: it moves with the body.
        sprite(*ball.scene(), "marker", marker, {0, 1}, {0.4f, 0.4f}, &ball);
    });
    // 0 asks for the state before the last physics step and 1 for the state after it.
    const Vec2 previous = body->interpolatedPosition(0), current = body->interpolatedPosition(1);
    // Without real movement between the two states every value of t below would pass.
    ASSERT_NEAR(current.x - previous.x, 0.25f, 0.01f);

    // The physics does not advance between these frames. Only the interpolation changes, so the
    // ball must move by a quarter unit, or 12 pixels, from the first to the last.
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        const Image shot = frame(t);
        const Vec2 expected = renderer().worldToPixel(camera, lerp(previous, current, t));
        const Found red = find(shot, isRed), blue = find(shot, isBlue);
        EXPECT_NEAR(red.centre().x, expected.x, 1.0) << "t = " << t;
        EXPECT_NEAR(red.centre().y, expected.y, 1.0) << "t = " << t;
        // The marker has no body. It must be drawn from its parent's smoothed pose, or it would
        // trail or jump ahead of the ball.
        EXPECT_NEAR(blue.centre().x, expected.x, 1.0) << "the child moves with its body, t = " << t;
        EXPECT_NEAR(blue.centre().y, expected.y - 48, 1.0) << "t = " << t;
    }

    // Moved by game code after the step: drawn where the transform says, not where physics was.
    body->transform().setPosition({3, -4, 0});
    // With t = 0 a drawer that still smoothed would show the ball at its older physics state, far
    // from here.
    const Found moved = find(frame(0), isRed);
    EXPECT_NEAR(moved.centre().x, 270 + 3 * 48, 1.0);
    EXPECT_NEAR(moved.centre().y, 480 + 4 * 48, 1.0);
}

// A kind of drawing the drawer has never heard of: a prop registers it from its own file.
class Beacon : public Component {
    K_COMPONENT(Beacon)
    float halfSide = 0.25f;  // world units
    // Above the ball's sprite, which has order 0 and would otherwise cover the smaller beacon.
    int sortingOrder = 5;
};

TEST_F(SceneDrawerTest, AKindRegisteredFromOutsideTheDrawerIsDrawnAtTheSmoothedPose) {
    // Registered after SetUp() has made the drawer and before a scene with a Beacon is loaded, so
    // the drawer has to look kinds up later than its own construction.
    drawKinds().addWorld<Beacon>(
        {[](const Component& c) { return static_cast<const Beacon&>(c).sortingOrder; }, nullptr, 0,
         [](DrawContext& dc, const Component& c, const Pose& pose) {
             // The drawer hands over the base class. The cast is right because this function is
             // registered for Beacon and called for that kind.
             const auto& beacon = static_cast<const Beacon&>(c);
             // The position comes from the pose that is passed in, which is already smoothed, and
             // not from the object's transform, which holds the last physics state.
             const Vec2 centre = dc.renderer().worldToPixel(dc.camera(), {pose.tx, pose.ty});
             // 0.25 units at 48 pixels are 12, so the square is 24 pixels wide, as checked at the
             // end.
             const float half = beacon.halfSide * dc.pixelsPerUnit();
             dc.renderer().fillRect({centre.x - half, centre.y - half, 2 * half, 2 * half}, Color{0, 0, 1, 1});
         }});
    RigidBody* body = movingBall([](SceneObject& ball) { ball.addComponent<Beacon>(); });
    const Vec2 previous = body->interpolatedPosition(0), current = body->interpolatedPosition(1);
    const Image shot = frame(0.5f);
    const Vec2 expected = renderer().worldToPixel(camera, lerp(previous, current, 0.5f));
    const Found blue = find(shot, isBlue);
    EXPECT_NEAR(blue.centre().x, expected.x, 1.0) << "between the last two physics states";
    EXPECT_NEAR(blue.centre().y, expected.y, 1.0);
    EXPECT_NEAR(blue.right - blue.left + 1, 0.5 * 48, 2.0) << "drawn by the beacon's own function, at its size";
}

TEST_F(SceneDrawerTest, WidgetsDrawInTheirRectangles) {
    const std::string green = square("green.svg", "#00ff00");
    // Each widget fills the canvas rectangle (100, 100) to (900, 300): pixels (50, 50) to (450, 150).
    const struct {
        const char* what;
        std::function<void(SceneObject&)> setUp;
        Vec2 probe;  // pixels
        Rgb expected;
    } cases[] = {
        {"flat image",
         [](SceneObject& o) {
             o.addComponent<UiImage>().color = Color{0, 0, 1, 1};
         },
         {250, 100},
         {0, 0, 255}},
        {"picture image",
         [&](SceneObject& o) { o.addComponent<UiImage>().picture = green; },
         {250, 100},
         {0, 255, 0}},
        {"button that can be pressed",
         [&](SceneObject& o) {
             o.addComponent<UiImage>().picture = green;
             o.addComponent<Button>();
         },
         {250, 100},
         {0, 255, 0}},
        {"button that cannot be pressed is dimmed",
         [&](SceneObject& o) {
             o.addComponent<UiImage>().picture = green;
             // The button sits on the same object as the image and changes how that image is
             // drawn.
             o.addComponent<Button>().interactable = false;
         },
         {250, 100},
         {20, 97, 20}},
        {"slider fill left of the value",
         [](SceneObject& o) { o.addComponent<Slider>().setValueWithoutNotify(0.75f); },
         {150, 100},
         {255, 158, 31}},
        {"slider knob at the value",
         [](SceneObject& o) { o.addComponent<Slider>().setValueWithoutNotify(0.75f); },
         {350, 100},
         {245, 245, 245}},
        {"slider track right of the value",
         [](SceneObject& o) { o.addComponent<Slider>().setValueWithoutNotify(0.75f); },
         {440, 100},
         {41, 43, 50}},
        {"slider outside the track", [](SceneObject& o) { o.addComponent<Slider>(); }, {150, 55}, kGrey},
        {"toggle on shows its check",
         [](SceneObject& o) { o.addComponent<Toggle>().setIsOnWithoutNotify(true); },
         {100, 100},
         {255, 158, 31}},
        {"toggle off shows an empty box",
         [](SceneObject& o) { o.addComponent<Toggle>(); },
         {100, 100},
         {41, 43, 51}},
        {"toggle box edge", [](SceneObject& o) { o.addComponent<Toggle>(); }, {55, 100}, {245, 245, 245}},
    };
    for (const auto& c : cases) {
        load([&](Scene& s) {
            SceneObject& o = s.create("widget");
            place(o, {100, 100, 800, 200});
            c.setUp(o);
        });
        expectNear(rgbAt(frame(), c.probe), c.expected, 3, c.what);
    }

    // A text field: its text in white, or the placeholder in grey; a caret only while focused.
    TextInput* field = nullptr;
    load([&](Scene& s) {
        SceneObject& o = s.create("field");
        place(o, {100, 100, 800, 200});
        // The pointer is kept because the same field is changed between the frames below, without
        // loading the scene again.
        field = &o.addComponent<TextInput>();
        field->placeholder = "name";
    });
    // A strict limit, so the placeholder's grey and the blended edges of letters don't count as a
    // caret.
    const auto white = [](const std::uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    // The placeholder's grey is a little blue; white text's edges over the clear grey are not.
    const auto grey = [](const std::uint8_t* p) { return p[0] > 140 && p[0] < 165 && p[2] >= p[0] + 4; };
    Image shot = frame();
    EXPECT_GT(find(shot, grey, 50, 50, 450, 150).count, 100) << "placeholder";
    EXPECT_EQ(find(shot, white).count, 0) << "no caret while not focused";
    // Set directly, without any input event. The empty field still shows its placeholder, so white
    // can only come from the caret.
    field->focused = true;
    shot = frame();
    const Found caret = find(shot, white);
    EXPECT_GT(caret.count, 0) << "caret";
    EXPECT_LT(caret.right - caret.left, 6) << "a thin caret at the start";
    // What a player types is not markup. If the tags were applied, just three letters would be
    // left, much narrower than the 150 pixels asked for.
    field->text = "<b>Ann</b>";
    shot = frame();
    const Found typed = find(shot, white, 50, 50, 450, 150);
    EXPECT_EQ(find(shot, grey, 50, 50, 450, 150).count, 0) << "the placeholder is gone";
    EXPECT_GT(typed.right - typed.left, 150) << "the typed text is shown as typed, tags included";
}

TEST_F(SceneDrawerTest, TurnedUiShowsItsRectanglesPicturesAndTextsTurnedWithTheirParents) {
    const std::string picture = halves();
    // Looser than isGreen, as the thin strokes of the text consist largely of blended pixels.
    const auto greenText = [](const std::uint8_t* p) { return p[0] < 90 && p[1] > 150 && p[2] < 90; };
    // A panel over the whole canvas turned half round, as the top player reads it: its children, laid out in
    // the lower half, show in the upper half, upside down.
    load([&](Scene& s) {
        SceneObject& panel = s.create("panel");
        UiRect& rect = place(panel, {540, 960, 1080, 1920});
        // The panel turns about the middle of the canvas, so a point (x, y) on it shows at (1080 -
        // x, 1920 - y). The image laid out from 100 to 500 across appears from 580 to 980.
        rect.pivot = {0.5f, 0.5f};
        panel.transform().setLocalEulerAngles({0, 0, 180});
        SceneObject& image = s.create("image", &panel);
        place(image, {100, 1200, 400, 200});
        image.addComponent<UiImage>().picture = picture;
        SceneObject& flat = s.create("flat", &panel);
        place(flat, {700, 1200, 200, 100});
        flat.addComponent<UiImage>().color = Color{0, 1, 0, 1};
        SceneObject& label = s.create("label", &panel);
        place(label, {40, 1500, 1000, 300});
        TextLabel& text = label.addComponent<TextLabel>();
        text.text = "<color=orange>GOAL</color> <color=#00ff00>GOAL</color>";
        text.fontSize = 100;
    });
    Image shot = frame();
    // At half size the image's layout (50, 600)-(250, 700) shows at (290, 260)-(490, 360), its red half on
    // the right; the flat rectangle's (350, 600)-(450, 650) at (90, 310)-(190, 360).
    expectNear(rgbAt(shot, {440, 310}), {255, 0, 0}, 3, "turned picture: red on the right");
    expectNear(rgbAt(shot, {340, 310}), {0, 0, 255}, 3, "turned picture: blue on the left");
    expectNear(rgbAt(shot, {150, 90 + 260}), {0, 255, 0}, 3, "turned flat rectangle");
    // This pixel is inside the image's layout before the turn, so a picture drawn without its
    // parent's rotation is caught.
    expectNear(rgbAt(shot, {150, 620}), kGrey, 3, "nothing where it is laid out");
    // The search for green ends at y = 250 to leave out the flat green rectangle, which shows from
    // 310 down.
    const Found orange = find(shot, isOrange), green = find(shot, greenText, 0, 0, 540, 250);
    ASSERT_GT(orange.count, 100);
    ASSERT_GT(green.count, 100);
    EXPECT_LT(orange.bottom, 250) << "the text shows in the upper half";
    // Upside down the reading direction runs from right to left, so the first word ends up to the
    // right of the second.
    EXPECT_GT(orange.left, green.right) << "read from the top edge: the first word on the right";

    // A quarter turn stands a wide rectangle up; a turn that is no quarter still fills its turned outline.
    for (const float degrees : {90.0f, 30.0f}) {
        load([&](Scene& s) {
            SceneObject& bar = s.create("bar");
            UiRect& rect = place(bar, {540, 960, 600, 100});
            rect.pivot = {0.5f, 0.5f};
            bar.transform().setLocalEulerAngles({0, 0, degrees});
            bar.addComponent<UiImage>().color = Color{0, 0, 1, 1};
        });
        const Found blue = find(frame(), isBlue);
        const float c = std::cos(degrees * kDegToRad), sn = std::sin(degrees * kDegToRad);
        // The box round a turned 300 x 50 pixel bar is 300 cos + 50 sin wide. At 90 degrees that
        // is 50, at 30 degrees 260 + 25 = 285.
        EXPECT_NEAR(blue.right - blue.left + 1, 300 * c + 50 * sn, 3) << degrees;
        EXPECT_NEAR(blue.bottom - blue.top + 1, 300 * sn + 50 * c, 3) << degrees;
        // A turn keeps the area at 15000 pixels. This catches a bar drawn as its whole bounding
        // box, or one with gaps, which the outline would not show.
        EXPECT_NEAR(blue.count, 300 * 50, 300 * 50 * 0.03) << degrees << ": the area of the bar";
    }
}

TEST_F(SceneDrawerTest, AUiObjectsScaleSwellsItAndItsChildrenAboutItsPivotAndANegativeOneMirrorsIt) {
    const std::string picture = halves();
    const struct {
        const char* what;
        Vec3 scale;
        int width, height;  // pixels of the red and blue picture
        bool redOnLeft;
    } cases[] = {
        {"as laid out", {1, 1, 1}, 200, 100, true},
        {"a life icon swelling", {1.5f, 1.5f, 1}, 300, 150, true},
        {"squashed", {1, 0.5f, 1}, 200, 50, true},
        {"mirrored", {-1, 1, 1}, 200, 100, false},
    };
    const auto drawn = [](const std::uint8_t* p) { return isRed(p) || isBlue(p); };
    for (const auto& c : cases) {
        load([&](Scene& s) {
            // A plate scaled about its centre (540, 1000) with the picture as its child, laid out on it.
            SceneObject& plate = s.create("plate");
            // With the pivot in the middle the position is the plate's centre, pixel (270, 500).
            // The scale works about that point, so the centre must stay there in every case.
            place(plate, {540, 1000, 400, 200}).pivot = {0.5f, 0.5f};
            plate.transform().setLocalScale(c.scale);
            SceneObject& icon = s.create("icon", &plate);
            // The plate draws nothing itself. The scale has to reach the picture through its
            // parent, and the child fills the plate, so its 400 x 200 canvas units are 200 x 100
            // pixels at scale 1.
            stretchToParent(icon.addComponent<UiRect>());
            icon.addComponent<UiImage>().picture = picture;
        });
        const Image shot = frame();
        const Found f = find(shot, drawn);
        EXPECT_NEAR(f.right - f.left + 1, c.width, 2) << c.what;
        EXPECT_NEAR(f.bottom - f.top + 1, c.height, 2) << c.what;
        EXPECT_NEAR(f.centre().x, 270, 1.5) << c.what << ": about the pivot";
        EXPECT_NEAR(f.centre().y, 500, 1.5) << c.what;
        // A quarter of the width left of the centre is the middle of the left half whatever the
        // scale, for example 75 pixels at 1.5.
        EXPECT_EQ(isRed(shot.pixel(270 - c.width / 4, 500)), c.redOnLeft) << c.what;
    }
    load([&](Scene& s) {
        SceneObject& icon = s.create("gone");
        place(icon, {540, 1000, 400, 200}).pivot = {0.5f, 0.5f};
        // A scale of zero leaves no area. It must give an empty result and not an error in the
        // drawing.
        icon.transform().setLocalScale({0, 0, 1});
        icon.addComponent<UiImage>().picture = picture;
    });
    EXPECT_EQ(find(frame(), drawn).count, 0) << "scaled to nothing";
}

TEST_F(SceneDrawerTest, AnLedBoardTurnedHalfRoundShowsItsLetterUpsideDownAtTheTopEdge) {
    const auto lit = [](const std::uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 120; };
    for (const bool turned : {false, true}) {
        load([&](Scene& s) {
            SceneObject& board = s.create("board");
            // The board is 120 canvas units high and centred 60 from its edge, so it touches the
            // canvas's top or bottom and covers pixel rows 0 to 60 or 900 to 960.
            UiRect& rect = place(board, {540, turned ? 60.0f : 1860.0f, 600, 120});
            rect.pivot = {0.5f, 0.5f};
            if (turned) board.transform().setLocalEulerAngles({0, 0, 180});
            SceneObject& letter = s.create("letter", &board);
            stretchToParent(letter.addComponent<UiRect>());
            // The letter's own object is not turned. It stretches over the board, so the turn
            // comes from the parent alone.
            DotMatrixLabel& label = letter.addComponent<DotMatrixLabel>();
            label.text = "L";
            label.color = Color{0, 1, 0, 1};
            label.dotPitch = 12;
        });
        const Image shot = frame();
        const Found all = find(shot, lit);
        ASSERT_GT(all.count, 50) << turned;
        EXPECT_TRUE(turned ? all.bottom < 60 : all.top > 900) << "at its own edge: " << turned;
        // The L's stroke and foot: upright the ink gathers left and low, half round it gathers right and high.
        const int midX = (all.left + all.right) / 2, midY = (all.top + all.bottom) / 2;
        const int left = find(shot, lit, 0, 0, midX, 960).count, right = find(shot, lit, midX + 1, 0, 540, 960).count;
        const int top = find(shot, lit, 0, 0, 540, midY).count, bottom = find(shot, lit, 0, midY + 1, 540, 960).count;
        // An L has its stroke on the left and its foot at the bottom. Upright, left and bottom
        // hold more lit pixels; turned half round both comparisons reverse, whereas a mere
        // mirroring would reverse just one.
        EXPECT_EQ(left > right, !turned) << "left " << left << ", right " << right;
        EXPECT_EQ(bottom > top, !turned) << "top " << top << ", bottom " << bottom;
    }
}

TEST_F(SceneDrawerTest, LabelTextureIsRemadeOnlyWhenTextOrStyleChanges) {
    TextLabel* label = nullptr;
    load([&](Scene& s) {
        SceneObject& o = s.create("label");
        place(o, {40, 800, 1000, 300});
        label = &o.addComponent<TextLabel>();
        label->text = "<color=orange>GOAL</color>";
        label->fontSize = 60;
    });
    // Kept as the measure for the font size check further down, where the same word is drawn at
    // twice the size.
    const Found small = find(frame(), isOrange);
    EXPECT_GT(small.count, 0);
    EXPECT_EQ(drawer->textTextureCount(), 1u);

    // Nothing has changed, so these frames must not add a texture.
    frame();
    frame();
    EXPECT_EQ(drawer->textTextureCount(), 1u);

    label->text = "<color=#00ff00>GOAL</color>";
    Image shot = frame();
    EXPECT_EQ(find(shot, isOrange).count, 0) << "the text changed";
    EXPECT_GT(find(shot, isGreen).count, 0);

    // The tags are gone, so the word now takes the label's own colour, which the tags had covered
    // until here.
    label->text = "GOAL";
    label->color = Color{0, 0, 1, 1};
    shot = frame();
    EXPECT_GT(find(shot, isBlue).count, 0) << "the label's colour changed";

    label->fontSize = 120;
    const Found large = find(frame(), isBlue);
    // From 60 to 120 the word should be twice as wide. Twelve pixels allow for edges and for
    // letter widths rounded at each size.
    EXPECT_NEAR(static_cast<float>(large.right - large.left), 2.0f * (small.right - small.left), 12)
        << "the font size changed";
    EXPECT_EQ(drawer->textTextureCount(), 1u) << "the label keeps one texture";

    // Wrapping at the rectangle's width: a narrower rectangle breaks the words onto two lines.
    label->text = "GOAL GOAL";
    const Found oneLine = find(frame(), isBlue);
    // Neither the text nor the style changes here, only the rectangle. The texture must still be
    // remade, because the wrap width is part of what it was made for.
    label->object().getComponent<UiRect>()->size.x = 500;
    const Found twoLines = find(frame(), isBlue);
    // Two lines need clearly more than one and a half times the height of one line's ink.
    EXPECT_GT(twoLines.bottom - twoLines.top, 1.6f * (oneLine.bottom - oneLine.top));
    // The rectangle stays narrow, so a single line here comes from the switch and not from the
    // room available.
    label->wrap = false;
    const Found unwrapped = find(frame(), isBlue);
    EXPECT_NEAR(unwrapped.bottom - unwrapped.top, oneLine.bottom - oneLine.top, 2) << "wrap off";
}

TEST_F(SceneDrawerTest, OverlayLabelShowsOnlyInFramesThatDrawIt) {
    // The scene is empty, so the textures counted and the green found belong to the overlay alone.
    load([](Scene&) {});
    const CanvasRect rect{0, 0, 1080, 200};
    const auto overlay = [&] {
        drawer->drawOverlayLabel(rect, "16.7 ms", 80, TextAlign::UpperRight, Color{0, 1, 0, 1});
    };
    const Image shot = frame(1, overlay);
    const Found text = find(shot, isGreen);
    EXPECT_GT(text.count, 100);
    // The rectangle is as wide as the window, so text aligned right lies wholly in the right half.
    EXPECT_GT(text.left, 270) << "aligned right";
    EXPECT_LT(text.bottom, 100) << "inside its rectangle at the top";
    frame(1, overlay);
    EXPECT_EQ(drawer->textTextureCount(), 1u) << "the same text reuses its texture";
    EXPECT_EQ(find(frame(), isGreen).count, 0) << "a frame that does not draw it does not show it";
    frame();
    // By the second frame in a row without the label its texture has been let go.
    EXPECT_EQ(drawer->textTextureCount(), 0u) << "its texture is freed";
}

TEST_F(SceneDrawerTest, PicturesAreRasterisedAgainAtANewWindowSize) {
    // A thin white line, a sixty-fourth of the picture wide: a quarter of a pixel short of full coverage at
    // 48 pixels, three whole pixels at 192.
    const std::string line =
        folder.write("line.svg", testfiles::svgDocument(64,
                                                        "<rect width='64' height='64' fill='#000'/>"
                                                        "<rect x='32' width='1' height='64' fill='#fff'/>"));
    open(270, 480);
    load([&](Scene& s) { sprite(s, "line", line, {0, 0}, {2, 2}); });
    // The red channel is enough, as the picture is black and white and the clear colour a plain
    // grey.
    const auto brightest = [](const Image& shot) {
        int best = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) best = std::max(best, static_cast<int>(shot.pixel(x, y)[0]));
        return best;
    };
    // Three quarters of a pixel can't reach full white. This also proves that the limit below is
    // not met by the small picture.
    EXPECT_LT(brightest(frame()), 230);
    window->setSize(1080, 1920);
    window->pollEvents();
    const Image big = frame();
    // Enlarging the 48-pixel picture would only spread its dimmed line. Nearly full white needs a
    // new picture at the new size.
    EXPECT_GT(brightest(big), 250) << "drawn from a picture rasterised for the new size";
    // Nearly black pixels belong to the picture's ground, since the clear colour is 40. Their
    // extent is the sprite's width: two units at 96 pixels.
    EXPECT_NEAR(find(big, [](const std::uint8_t* p) { return p[0] < 5; }).right -
                    find(big, [](const std::uint8_t* p) { return p[0] < 5; }).left + 1,
                192, 2);
}

TEST_F(SceneDrawerTest, AWarmFrameAllocatesNothing) {
    const std::string ball = folder.write(
        "ball.svg", testfiles::svgDocument(64, "<circle cx='32' cy='32' r='32' fill='#ff0000'/>"));
    const std::string picture = halves();
    load([&](Scene& s) {
        // The mix is meant to go through many paths of the drawer at once: two pictures in turn,
        // 40 angles, five widths, three sorting orders, and a repeated texture on every seventh
        // sprite.
        for (int i = 0; i < 40; ++i) {
            SpriteRenderer& r = sprite(s, "sprite", i % 2 ? ball : picture, {-4.0f + 0.2f * i, 0}, {1, 1});
            r.transform().setLocalEulerAngles({0, 0, 9.0f * i});
            r.transform().setLocalScale({1 + 0.05f * (i % 5), 1, 1});
            r.sortingOrder = i % 3;
            if (i % 7 == 0) r.material.mainTextureScale = {2, 1};
        }
        SceneObject& body = s.create("body");
        body.addComponent<RigidBody>().gravityScale = 0;
        body.addComponent<CircleCollider>();
        body.addComponent<SpriteRenderer>().picture = ball;
        SceneObject& sparks = s.create("sparks");
        // The emitter adds particles to the sprites, so the frame also has to draw that kind
        // without allocating.
        sparks.addComponent<ParticleEmitter>().texture = ball;
        SceneObject& ui = s.create("ui");
        place(ui, {0, 0, 1080, 400});
        ui.addComponent<UiImage>().color = Color{0, 0, 0, 0.5f};
        ui.addComponent<TextLabel>().text = "<color=orange>3</color> : 2";
        SceneObject& slider = s.create("slider", &ui);
        place(slider, {100, 100, 400, 50});
        slider.addComponent<Slider>().setValueWithoutNotify(0.5f);
        SceneObject& field = s.create("field", &ui);
        place(field, {100, 200, 400, 80});
        TextInput& input = field.addComponent<TextInput>();
        input.text = "Ann";
        // The focus adds the caret to what is drawn.
        input.focused = true;
        // The top player's score, turned half round, and a tilted dummy.
        SceneObject& top = s.create("top", &ui);
        place(top, {600, 100, 400, 100}).pivot = {0.5f, 0.5f};
        top.transform().setLocalEulerAngles({0, 0, 180});
        top.addComponent<UiImage>().picture = picture;
        top.addComponent<TextLabel>().text = "1 : 0";
        sprite(s, "dummy", ball, {2, 4}, {1, 1}).transform().setLocalEulerAngles({60, 0, 0});
    });
    // Lets the scene start and gives the emitter time to make particles. After this the scene
    // stands still, and only drawing is repeated.
    engineFixture.frames(5);
    const auto overlay = [&] {
        drawer->drawOverlayLabel({0, 1800, 1080, 100}, "60 fps", 40, TextAlign::LowerLeft, {});
    };
    // These frames make the textures and let the buffers grow to the size this scene needs, so
    // they may allocate.
    for (int i = 0; i < 3; ++i) frame(0.5f, overlay);

    for (int i = 0; i < 130; ++i) {  // past the interval at which stale caches are looked over
        renderer().beginFrame(kGreyClear);
        // The counter is read right round draw() and the overlay; what beginFrame() and present()
        // do is left out. It counts all threads, so work in the background during these lines
        // would show as well. No screenshot is taken here, because its image would allocate.
        const long before = g_allocations;
        drawer->draw(engineFixture.scene(), camera, 0.5f);
        // Called directly and not through frame(), which would wrap it in a std::function.
        overlay();
        const long made = g_allocations - before;
        renderer().present();
        // Stops at the first frame that allocates, and its number tells a one-time growth from the
        // periodic look over the caches.
        ASSERT_EQ(made, 0) << "frame " << i;
    }
}

}  // namespace

// The pause menu's card is made into a texture while the match runs, not in the frame that opens it.
TEST_F(SceneDrawerTest, AHiddenPanelsPictureIsMadeWhileTheSceneRunsAndShowsWhenItOpens) {
    const std::string card = halves();
    SceneObject* panel = nullptr;
    load([&](Scene& s) {
        SceneObject& p = s.create("panel");
        place(p, {100, 300, 800, 400});
        p.addComponent<UiImage>().picture = card;
        // The whole panel is inactive, so no frame draws the image. A texture that appears later
        // can only come from work done ahead.
        p.setActive(false);
        panel = &p;
    });
    frame();
    EXPECT_EQ(drawer->pictureTextureCount(), 0u) << "a hidden picture is not made at the scene's start";
    // Listed after the scene's first half second and finished by the workers, then made in the next frame.
    for (int i = 0; i < 100; ++i) frame();
    // The workers finish at a time of their own. Waiting for them keeps the result independent of
    // the machine's speed.
    pictures.waitForPrefetch();
    // The finished picture becomes a texture in a frame, so one more has to be drawn before the
    // count changes.
    frame();
    EXPECT_EQ(drawer->pictureTextureCount(), 1u) << "the hidden card is made before it is shown";

    panel->setActive(true);
    const Image shot = frame();
    // An unchanged count means the visible image uses the very texture made ahead. One made for
    // another size would bring the count to two.
    EXPECT_EQ(drawer->pictureTextureCount(), 1u) << "opening the panel makes no texture of its own";
    // Its left half is red: canvas x 100 to 500 at half the canvas's scale.
    EXPECT_TRUE(isRed(shot.pixel(150, 250)));
    // The card covers pixels 50 to 450 across, so this probe is in its blue half.
    EXPECT_FALSE(isRed(shot.pixel(400, 250)));
}

TEST_F(SceneDrawerTest, AClippingRectangleKeepsItsChildrenInside) {
    // The run without clipping shows that the strip really reaches outside. Without it, a strip
    // that was too short would pass the clipped case as well.
    for (bool clips : {true, false}) {
        load([&](Scene& s) {
            SceneObject& window = s.create("window");
            place(window, {200, 800, 400, 200}).clipsChildren = clips;
            SceneObject& strip = s.create("strip", &window);
            // Relative to its parent at 200, the strip runs from -100 to 1100 on the canvas, past
            // both sides of the screen.
            place(strip, {-300, 50, 1200, 100});
            strip.addComponent<UiImage>().color = Color{1, 0, 0, 1};
        });
        Image shot = frame();
        // The 540 x 960 window shows the canvas at half size: the window spans x 100..300, y 400..500.
        Found inside = find(shot, isRed, 100, 400, 300, 500);
        // The area left of the clipping rectangle, which ends at pixel 100.
        Found outside = find(shot, isRed, 0, 0, 100, 960);
        EXPECT_GT(inside.count, 0);
        if (clips) {
            EXPECT_EQ(outside.count, 0);
        } else {
            EXPECT_GT(outside.count, 0);
        }
    }
}

TEST_F(SceneDrawerTest, AFadingImageIsStrongestAtItsTopAndGoneAtItsBottom) {
    load([&](Scene& s) {
        SceneObject& band = s.create("band");
        place(band, {0, 0, 1080, 400});
        auto& image = band.addComponent<UiImage>();
        image.color = Color{1, 0, 0, 1};
        image.fadeDown = true;
    });
    Image shot = frame();
    // The 540 x 960 window shows the band over y 0..200.
    const std::uint8_t* top = shot.pixel(270, 2);
    const std::uint8_t* middle = shot.pixel(270, 100);
    const std::uint8_t* bottom = shot.pixel(270, 198);
    // The red channel falls from about 255 at the top towards the clear colour's 40, so it must
    // sink from probe to probe.
    EXPECT_GT(top[0], middle[0]);
    EXPECT_GT(middle[0], bottom[0]);
    EXPECT_GT(top[0], 220);
    // At the foot the clear grey must show through almost unchanged, two rows before the band
    // ends.
    expectNear(rgbAt(shot, {270, 198}), kGrey, 12, "the band's foot");
}

TEST_F(SceneDrawerTest, ATintThatChangesShowsAtOnceAndTheClearFillsWhatAnOpaquePictureLeaves) {
    const std::string white = square("white.svg", "#ffffff"), red = square("red.svg", "#ff0000");
    // An opaque square drawn first, and a white picture tinted orange off whole pixels (canvas 101 is pixel
    // 50.5), as a button's face lies.
    load([&](Scene& s) {
        // The low order makes this the first picture drawn. The grey probes above and beside it
        // check that the clear is still complete where it ends.
        sprite(s, "red", red, {-2, 0}, {2, 2}).sortingOrder = -10;
        SceneObject& face = s.create("face");
        place(face, {101, 1501, 200, 100});
        face.addComponent<UiImage>().picture = white;
        face.getComponent<UiImage>()->color = Color::rgba8(255, 196, 70);
    });
    Image shot = frame();
    // White multiplied by a tint is the tint itself, so the comparison can be exact. The probe is
    // well inside, away from the edges that lie between pixels.
    expectNear(rgbAt(shot, {100, 775}), {255, 196, 70}, 0, "the tinted face");
    expectNear(rgbAt(shot, {270 - 96, 480}), {255, 0, 0}, 0, "the opaque square");
    expectNear(rgbAt(shot, {270 - 96, 400}), kGrey, 0, "the clear above the square");
    expectNear(rgbAt(shot, {270, 480}), kGrey, 0, "the clear right of the square");

    // The tints are applied one after another to the same image, so a result kept from the frame
    // before would show as the previous row's colour.
    const struct {
        const char* what;
        Color tint;
        Rgb expected;
    } tints[] = {
        {"another colour", Color::rgba8(0, 0, 255), {0, 0, 255}},
        // 255 * 128 / 255 + 127 * 40 / 255, rounded down each.
        {"faded to half over the grey", Color::rgba8(255, 255, 255, 128), {147, 147, 147}},
        {"back to orange", Color::rgba8(255, 196, 70), {255, 196, 70}},
    };
    UiImage* face = engineFixture.scene().find("face")->getComponent<UiImage>();
    for (const auto& c : tints) {
        face->color = c.tint;
        expectNear(rgbAt(frame(), {100, 775}), c.expected, 0, c.what);
    }

    // Moved, the square leaves the clear behind where it was, not last frame's red.
    engineFixture.scene().find("red")->transform().setLocalPosition({2, 0});
    shot = frame();
    expectNear(rgbAt(shot, {270 - 96, 480}), kGrey, 0, "where the square was");
    expectNear(rgbAt(shot, {270 + 96, 480}), {255, 0, 0}, 0, "where it is now");
    engineFixture.scene().find("red")->setActive(false);
    engineFixture.scene().find("face")->setActive(false);
    // With no picture left to draw, the clear must still happen by itself, or the red of the last
    // frame would remain.
    expectNear(rgbAt(frame(), {270 + 96, 480}), kGrey, 0, "a frame that draws nothing is all clear");
}
