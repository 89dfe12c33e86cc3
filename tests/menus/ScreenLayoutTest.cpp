// What the player sees of the screens' layout, in the real scenes: a card opened over another covers each
// thing it overlaps whole or has it hidden, never half of it; the match clock, the pause button and the
// frame-time readout lie outside the walls, where no ball goes, on screens of any shape; and a picture half
// under a card still shows its other half.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/SettingsKeys.h"
#include "match/MatchScene.h"
#include "menus/DEBUG_TOOLS.h"
#include "platform/DrawTestFiles.h"
#include "platform/app/Application.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Camera.h"
#include "platform/draw/Window.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/view/SceneDrawer.h"
#include "scenes/MainMenuScene.h"
#include "scenes/kit/PausePanels.h"

namespace korvalo {
namespace {

using test::MatchScene;

std::string pathOf(const SceneObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name : o.name;
}

bool insideOf(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Whether the object shows something of its own: a picture or colour, or a text.
bool drawsSomething(const SceneObject& o) {
    if (const auto* image = o.getComponent<UiImage>())
        if (image->visible && (!image->picture.empty() || image->color.a > 0)) return true;
    if (const auto* label = o.getComponent<TextLabel>())
        if (label->enabled() && !label->text.empty()) return true;
    return false;
}

// Paths of the UI objects on screen, outside the card's own panel, that the card `cardPath` covers in part.
std::vector<std::string> halfCovered(Scene& scene, const std::string& cardPath) {
    SceneObject* card = scene.find(cardPath);
    if (!card) return {"(no card at " + cardPath + ")"};
    const SceneObject& panel = *card->parent();
    const CanvasRect c = card->getComponent<UiRect>()->canvasRect();
    std::vector<std::string> found;
    for (UiRect* rect : scene.findObjectsOfType<UiRect>()) {
        const SceneObject& o = rect->object();
        if (!o.activeInHierarchy() || insideOf(o, panel) || !drawsSomething(o)) continue;
        const CanvasRect r = rect->canvasRect();
        if (r.width >= kCanvasWidth && r.height >= kCanvasHeight) continue;  // the whole screen: a backdrop
        const float w = std::min(r.x + r.width, c.x + c.width) - std::max(r.x, c.x);
        const float h = std::min(r.y + r.height, c.y + c.height) - std::max(r.y, c.y);
        const bool overlaps = w > 0 && h > 0;
        const bool whole = r.x >= c.x && r.y >= c.y && r.x + r.width <= c.x + c.width &&
                           r.y + r.height <= c.y + c.height;
        if (overlaps && !whole) found.push_back(pathOf(o));
    }
    return found;
}

// The single-player scene as the player works it, presses going through the UI input.
struct Match {
    explicit Match(const std::function<void()>& before, MatchScene::PreMatch preMatch)
        : m(
              [&] {
                  MatchScene::dispatchQueuedInput();
                  if (before) before();
              },
              preMatch) {}
    MatchScene m;
    Scene& scene() { return *engine().scene(); }
    void tap(const std::string& path) { test::tapObject(m.engine, path); }
    void key(Key k) {
        input().queueKey(k, true);
        input().queueKey(k, false);
        m.engine.frames(1);
    }
};

TEST(CardsOverCards, InTheMatchACardCoversWhatItOverlapsWholeOrHasItHidden) {
    struct Case {
        const char* label;
        bool preMatch;
        std::vector<const char*> taps;  // "back" is the back key
        const char* card;
    } cases[] = {
        {"the pre-match dialogue", true, {}, "Canvas/HelloCanvas/Panel"},
        {"the pause menu over the pre-match dialogue", true, {"Canvas/HelloCanvas/Panel/Menu"},
         "Canvas/PauseMenu/Card"},
        {"options over the pause menu over the pre-match dialogue", true,
         {"Canvas/HelloCanvas/Panel/Menu", "Canvas/PauseMenu/Card/OptionsButton"}, "Canvas/OptionsMenu/Card"},
        {"the pause menu in play", false, {"back"}, "Canvas/PauseMenu/Card"},
        {"options over the pause menu", false, {"back", "Canvas/PauseMenu/Card/OptionsButton"},
         "Canvas/OptionsMenu/Card"},
        {"the restart dialogue over the pause menu", false, {"back", "Canvas/PauseMenu/Card/FastRestartButton"},
         "Canvas/Dialogue/Card"},
        {"the main-menu dialogue over the pause menu", false, {"back", "Canvas/PauseMenu/Card/MainMenuButton"},
         "Canvas/Dialogue/Card"},
    };
    for (const Case& c : cases) {
        Match g([] { settings::set(settings::cheatsEnabled, std::string("yes")); },
                c.preMatch ? MatchScene::PreMatch::Leave : MatchScene::PreMatch::Confirm);
        for (const char* tap : c.taps) {
            if (std::string(tap) == "back")
                g.key(Key::Back);
            else
                g.tap(tap);
        }
        EXPECT_EQ(halfCovered(g.scene(), c.card), std::vector<std::string>{}) << c.label;
    }
    // Closing the card on top brings back the one under it.
    Match g([] {}, MatchScene::PreMatch::Leave);
    g.tap("Canvas/HelloCanvas/Panel/Menu");
    g.tap("Canvas/PauseMenu/Card/OptionsButton");
    EXPECT_EQ(g.scene().find("Canvas/PauseMenu/Card"), nullptr);
    g.key(Key::Back);
    EXPECT_NE(g.scene().find("Canvas/PauseMenu/Card"), nullptr) << "options closed: the pause card is back";
    EXPECT_EQ(g.scene().find("Canvas/HelloCanvas/Panel"), nullptr);
    g.key(Key::Back);
    EXPECT_NE(g.scene().find("Canvas/HelloCanvas/Panel"), nullptr) << "pause closed: the pre-match card is back";
}

TEST(CardsOverCards, TheEndDialogueCoversWhatItOverlapsWholeAndLeavesTheLedBoardLit) {
    Match g([] {}, MatchScene::PreMatch::Confirm);
    g.m.tapContinue();
    SP_Script::playerScore = 2;
    g.m.on<Timer_SP>("MatchFlow")->timerValue = 0.01f;
    g.m.engine.frames(2);
    ASSERT_NE(g.scene().find("Canvas/EndDialogue"), nullptr);
    EXPECT_EQ(halfCovered(g.scene(), "Canvas/EndDialogue/Panel"), std::vector<std::string>{});
    // No dim of the dialogue lies over the board, which shows the final score.
    const CanvasRect board = g.scene().find("Canvas/LEDBoard")->getComponent<UiRect>()->canvasRect();
    for (UiImage* image : g.scene().findObjectsOfType<UiImage>()) {
        const SceneObject& o = image->object();
        if (o.name.rfind("Dim", 0) != 0 || !o.activeInHierarchy()) continue;
        const CanvasRect r = o.getComponent<UiRect>()->canvasRect();
        const bool apart = r.x + r.width <= board.x || board.x + board.width <= r.x ||
                           r.y + r.height <= board.y || board.y + board.height <= r.y;
        EXPECT_TRUE(apart) << pathOf(o) << " dims the LED board";
    }
}

// The main menu, pressed through the UI input as on screen.
class MainMenuLayout : public ::testing::Test {
  protected:
    void start(const std::function<void()>& before) {
        input().clear();
        uiInput().reset();
        if (before) before();
        headless.load(buildMainMenuScene, 1);
        engine().hooks().pollInput = [] {
            input().beginFrame();
            if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
        };
        headless.frames(1);
    }
    void tap(const std::string& path) { test::tapObject(headless, path); }
    void key(Key k) {
        input().queueKey(k, true);
        input().queueKey(k, false);
        headless.frames(1);
    }
    test::TempSettings store;
    test::HeadlessEngine headless;
};

TEST_F(MainMenuLayout, ACardCoversWhatItOverlapsWholeOrHasItHidden) {
    const std::string el = "Canvas/MM_elements/";
    struct Case {
        const char* label;
        bool firstStart;
        std::vector<std::string> taps;
        std::string card;
    } cases[] = {
        {"the options card of a first start", true, {}, el + "OptionsMenu/Card"},
        {"the reset dialogue over the options card", true, {el + "OptionsMenu/Card/ResetButton"},
         el + "Dialogue/Card"},
        {"the About card", false, {el + "AboutButton"}, el + "AboutMenu/Card"},
        {"the quit dialogue", false, {"back"}, el + "Dialogue/Card"},
    };
    for (const Case& c : cases) {
        start([&] {
            if (!c.firstStart) settings::set(settings::OptionsToggle, std::string("OFF"));
        });
        for (const std::string& tap : c.taps) {
            if (tap == "back")
                key(Key::Back);
            else
                this->tap(tap);
        }
        EXPECT_EQ(halfCovered(headless.scene(), c.card), std::vector<std::string>{}) << c.label;
    }
}

// The playing area as the walls enclose it, in canvas units: every ball stays inside this polygon.
std::vector<Vec2> playingArea(Scene& scene) {
    const Camera camera;
    const PixelRect view = letterboxViewport(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    std::vector<Vec2> polygon;
    for (ChainCollider* chain : scene.find("Walls")->getComponents<ChainCollider>())
        for (Vec2 p : chain->points) polygon.push_back(pixelToCanvas(view, worldToPixel(camera, view, p)));
    return polygon;
}

bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Whether any point of the rectangle, on a grid of a few canvas units, lies in the playing area.
bool overThePitch(const std::vector<Vec2>& area, const CanvasRect& r) {
    for (float y = r.y; y <= r.y + r.height; y += 4)
        for (float x = r.x; x <= r.x + r.width; x += 4)
            if (insidePolygon(area, {x, y})) return true;
    return false;
}

TEST(PitchInView, TheClockThePauseButtonAndTheReadoutLieOutsideTheWallsOnScreensOfAnyShape) {
    struct Screen {
        const char* label;
        int width, height;
    } screens[] = {{"9:16", 1080, 1920}, {"wider, 3:4", 1440, 1920}, {"landscape", 1920, 1080},
                   {"narrower, 9:20", 1080, 2400}};
    for (const Screen& s : screens) {
        app().setScreenSize(s.width, s.height);
        Match g([] { settings::set(settings::cheatsEnabled, std::string("yes")); }, MatchScene::PreMatch::Confirm);
        const std::vector<Vec2> area = playingArea(g.scene());
        ASSERT_GT(area.size(), 6u);
        EXPECT_TRUE(overThePitch(area, {500, 900, 80, 80})) << "the check sees the pitch's middle";
        for (const char* path : {"Canvas/MatchClock", kPauseButtonPath}) {
            SceneObject* o = g.scene().find(path);
            ASSERT_NE(o, nullptr) << path;
            EXPECT_FALSE(overThePitch(area, o->getComponent<UiRect>()->canvasRect())) << s.label << " " << path;
        }
        // The readout is placed in screen pixels; on the canvas it must fall in the same free corner.
        const DEBUG_TOOLS& dt = *g.scene().findObjectOfType<DEBUG_TOOLS>();
        const PixelRect view = letterboxViewport(s.width, s.height);
        const float scale = pixelsPerCanvasUnit(view);
        const Vec2 corner = pixelToCanvas(view, {static_cast<float>(dt.rect.x), static_cast<float>(dt.rect.y)});
        const CanvasRect readout{corner.x, corner.y, dt.rect.width / scale, dt.rect.height / scale};
        EXPECT_FALSE(overThePitch(area, readout)) << s.label << " readout";
        const CanvasRect clock = g.scene().find("Canvas/MatchClock")->getComponent<UiRect>()->canvasRect();
        EXPECT_GE(readout.y, clock.y + clock.height) << s.label << ": the readout lies under the clock";
        EXPECT_LE(readout.y + readout.height, kCanvasHeight) << s.label;
        EXPECT_NEAR(dt.style.fontSize / scale, 38, 1) << s.label << ": the same size on the canvas";
    }
    app().setScreenSize(1080, 1920);
}

TEST(PitchInView, TheTimeScaleSliderClearsItsIcon) {
    Match g([] { settings::set(settings::cheatsEnabled, std::string("yes")); }, MatchScene::PreMatch::Confirm);
    g.key(Key::Back);
    const CanvasRect icon = g.scene().find("Canvas/PauseMenu/Card/TimeScaleButton")->getComponent<UiRect>()->canvasRect();
    const CanvasRect track =
        g.scene().find("Canvas/PauseMenu/Card/TimeScaleSlider")->getComponent<UiRect>()->canvasRect();
    // The knob is as wide as the track is high and hangs half over the track's left end at the lowest value.
    EXPECT_GE(track.x - track.height / 2, icon.x + icon.width);
}

// A picture half under an opaque card is still drawn: the half beside the card shows.
TEST(CardsOverCards, APictureHalfUnderACardStillShowsItsOtherHalf) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testfiles::TempFolder folder;
    const std::string red =
        folder.write("red.svg", testfiles::svgDocument(64, "<rect width='64' height='64' fill='#ff0000'/>"));
    // Of the card's own shape, which the picture keeps.
    const std::string card = folder.write(
        "card.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='390' height='960' viewBox='0 0 390 960'>"
                    "<rect width='390' height='960' fill='#0000ff'/></svg>");
    test::HeadlessEngine headless;
    headless.load([&](Scene& s) {
        SceneObject& canvas = s.create("Canvas");
        stretchToParent(canvas.addComponent<UiRect>());
        auto place = [&](const char* name, const std::string& picture, CanvasRect r) {
            SceneObject& o = s.create(name, &canvas);
            UiRect& rect = o.addComponent<UiRect>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            rect.anchoredPosition = {r.x, r.y};
            rect.size = {r.width, r.height};
            o.addComponent<UiImage>().picture = picture;
        };
        place("Half", red, {100, 100, 400, 400});
        place("Card", card, {300, 0, 780, 1920});
    });
    WindowSettings settings;
    settings.width = 540;
    settings.height = 960;
    settings.vsync = false;
    std::unique_ptr<Window> window = openSdlWindow(settings);
    ASSERT_TRUE(window);
    window->renderer().setKeepLastFrame(true);
    PictureCache pictures{1};
    SceneDrawer drawer(window->renderer(), pictures);
    Image shot;
    for (int i = 0; i < 2; ++i) {  // the first frame may still be rasterising
        window->renderer().beginFrame(Color::rgba8(40, 40, 40));
        drawer.draw(headless.scene(), Camera{}, 1);
        window->renderer().present();
        shot = window->renderer().captureFrame();
    }
    const std::uint8_t* beside = shot.pixel(100, 150);   // canvas (200, 300): the half beside the card
    const std::uint8_t* under = shot.pixel(200, 150);   // canvas (400, 300): under the card
    EXPECT_TRUE(beside[0] > 200 && beside[2] < 60) << "the uncovered half shows";
    EXPECT_TRUE(under[2] > 200 && under[0] < 60) << "the card covers the other half";
}

}  // namespace
}  // namespace korvalo
