// The LED board as the player sees it, drawn at 1080 x 1920: lettering made of lit LEDs on the board's grid,
// a caption that scrolls in from the right edge of its window, the goal text in the window's middle in every
// language, and two-digit scores inside their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/MatchScene.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/ui/UiRect.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {
namespace {

using test::MatchScene;

constexpr int kDot = 6;  // canvas units (pixels here) from one LED to the next

// A lit LED's core: the board's amber at full strength (the unlit LEDs are a dark brown).
bool litCore(const std::uint8_t* p) { return p[0] > 230 && p[1] > 140 && p[1] < 210 && p[2] < 90; }

struct Lit {
    int count = 0, left = 1 << 30, right = -1, offGrid = 0;
};

struct Board {
    explicit Board(const std::function<void()>& before = {}) : m(before) {
        window = openHeadlessWindow();
        window->renderer().setKeepLastFrame(true);
        drawer = std::make_unique<SceneDrawer>(window->renderer(), pictures);
    }
    CanvasRect rect(const std::string& path) const {
        return m.scene->find("Canvas/LEDBoard/" + path)->getComponent<UiRect>()->canvasRect();
    }
    // The lit cores inside a rectangle of the drawn frame; a core more than a dot's radius from the centre of
    // an LED of the board's grid counts as off the grid.
    Lit lit(const CanvasRect& r) {
        Renderer& renderer = window->renderer();
        renderer.beginFrame(Color{0, 0, 0, 1});
        drawer->draw(*m.scene, camera, 1);
        renderer.present();
        const Image frame = renderer.captureFrame();
        Lit l;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (!litCore(frame.pixel(x, y))) continue;
                ++l.count;
                l.left = std::min(l.left, x);
                l.right = std::max(l.right, x);
                const float dx = std::fabs(std::fmod(x + 0.5f, kDot) - kDot / 2.0f);
                const float dy = std::fabs(std::fmod(y + 0.5f, kDot) - kDot / 2.0f);
                if (dx > kDot / 2.0f - 0.5f || dy > kDot / 2.0f - 0.5f) ++l.offGrid;
            }
        return l;
    }
    // Scores a goal by sending the ball into the net.
    bool shoot() {
        if (!SP_Script::ball) m.tapContinue();
        SP_Script::ball->setPosition({0, 9.3f});
        SP_Script::ball->setVelocity({0, 6});
        return m.runUntil([] { return SP_Script::playerScore > 0; }, 30);
    }

    MatchScene m;
    std::unique_ptr<Window> window;
    PictureCache pictures{1};
    std::unique_ptr<SceneDrawer> drawer;
    const Camera camera;
};

TEST(LED_board, TheCaptionScrollsInFromTheRightEdgeLetteredInLitLeds) {
    Board b;
    const CanvasRect window = b.rect("Window");
    EXPECT_EQ(b.lit(window).count, 0) << "before kick-off the caption waits beyond the window's right edge";
    b.m.tapContinue();
    b.m.scene->destroy(SP_Script::ball->object());  // no lost ball freezes the match meanwhile
    b.m.engine.frames(60);
    const Lit early = b.lit(window);
    ASSERT_GT(early.count, 0);
    const float travelled = b.m.on<LED_board>("Canvas/LEDBoard/Window/Text")->speed * kDot;
    EXPECT_GE(early.left, window.x + window.width - travelled - kDot) << "only its first second has come in";
    EXPECT_EQ(early.offGrid, 0);
    b.m.engine.frames(200);
    const Lit later = b.lit(window);
    EXPECT_LT(later.left, early.left - 100);
    EXPECT_EQ(later.offGrid, 0) << "a moving text steps from LED to LED";
}

TEST(LED_board, TheGoalTextStandsInTheMiddleOfTheWindowInEveryLanguage) {
    for (const char* language : {"Eng", "Rus", "Aze"}) {
        Board b([&] { settings::set(settings::language, language); });
        ASSERT_TRUE(b.shoot()) << language;
        ASSERT_EQ(b.m.on<TextLabel>("Canvas/LEDBoard/Window/Text")->text, LS::goalText);
        const CanvasRect window = b.rect("Window");
        const Lit l = b.lit(window);
        ASSERT_GT(l.count, 0) << language;
        const float leftMargin = static_cast<float>(l.left) - window.x;
        const float rightMargin = window.x + window.width - static_cast<float>(l.right + 1);
        EXPECT_LE(std::fabs(leftMargin - rightMargin), kDot)
            << language << ": " << leftMargin << " left, " << rightMargin << " right";
        EXPECT_EQ(l.offGrid, 0) << language;
    }
}

TEST(LED_board, TwoDigitScoresFitTheirBoxes) {
    Board b;
    SP_Script::playerScore = 12;
    SP_Script::opponentsScore = 10;
    b.m.engine.frames(1);
    for (const char* box : {"ScorePlayer", "ScoreOpponent"}) {
        const CanvasRect r = b.rect(box);
        // Around the box, a dot's width either side, up to the edges of its neighbours.
        const Lit around = b.lit({r.x - kDot, r.y, r.width + 2 * kDot, r.height});
        const Lit inside = b.lit(r);
        ASSERT_GT(inside.count, 0) << box;
        EXPECT_EQ(around.count, inside.count) << box << " spills out of its box";
        EXPECT_GE(inside.right - inside.left + 1, 9 * kDot) << box << " shows both digits";
        EXPECT_EQ(inside.offGrid, 0) << box;
    }
}

TEST(LED_board, ANewTextLightsItsOwnLedsAndNotTheFirstOnes) {
    Board b;
    const CanvasRect box = b.rect("ScorePlayer");
    struct Step {
        int score;
        int lit = 0;
    } steps[] = {{1}, {8}, {1}};
    for (Step& s : steps) {
        SP_Script::playerScore = s.score;
        b.m.engine.frames(1);
        s.lit = b.lit(box).count;
        ASSERT_GT(s.lit, 0) << s.score;
    }
    EXPECT_GT(steps[1].lit, steps[0].lit) << "an 8 lights more LEDs than a 1";
    EXPECT_EQ(steps[2].lit, steps[0].lit) << "back to 1, the same LEDs as the first time";
}

}  // namespace
}  // namespace korvalo
