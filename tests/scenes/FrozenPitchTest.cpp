// The frozen pitch under a dialogue: while the match's time stands still the world is drawn once and its pixels
// reused, and what the player sees is exactly what drawing it all again would show: in the real match under
// its pre-match dialogue and the pause menu, and when something under the dialogue moves or changes colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "match/MatchScene.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/draw/Camera.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/draw/Window.h"
#include "platform/ui/Widgets.h"
#include "platform/view/SceneDrawer.h"

namespace korvalo {
namespace {

constexpr Color kClear{0.02f, 0.05f, 0.03f, 1};

class FrozenPitch : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = 540;
        settings.height = 960;
        settings.vsync = false;
        window = openSdlWindow(settings);
        ASSERT_TRUE(window);
        window->renderer().setKeepLastFrame(true);
        drawer = std::make_unique<SceneDrawer>(window->renderer(), pictures);
    }
    void TearDown() override { setFrozenPitchKept(true); }

    Image frame() {
        window->renderer().beginFrame(kClear);
        drawer->draw(*engine().scene(), Camera{}, 1);
        window->renderer().present();
        return window->renderer().captureFrame();
    }
    // The frame as the drawer shows it with the pitch kept (after the frames that fill the cache), and as
    // drawing everything anew shows it.
    void expectSameAsDrawnAnew(const std::string& what) {
        setFrozenPitchKept(true);
        // The pitch is kept from its second frame running, the dialogue over it once it has settled.
        for (int i = 0; i < 16; ++i) frame();
        const Image kept = frame();
        EXPECT_TRUE(drawer->pitchKept()) << what << ": the frozen pitch is reused";
        EXPECT_TRUE(drawer->panelsKept()) << what << ": the dialogue over it is reused";
        setFrozenPitchKept(false);
        const Image anew = frame();
        EXPECT_FALSE(drawer->pitchKept());
        ASSERT_EQ(kept.width, anew.width);
        EXPECT_TRUE(kept.rgba == anew.rgba) << what << ": the picture differs from the one drawn anew";
    }

    PictureCache pictures{1};
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
};

TEST_F(FrozenPitch, UnderTheMatchsDialoguesThePictureIsTheOneDrawnAnew) {
    test::MatchScene match({}, test::MatchScene::PreMatch::Leave);
    ASSERT_EQ(engine().time().timeScale, 0) << "the pre-match dialogue freezes the match";
    expectSameAsDrawnAnew("the pre-match dialogue");

    // Something under the dialogue moves and changes colour: the next frame shows it, not the kept pixels.
    SpriteRenderer* figure = nullptr;
    for (SpriteRenderer* sprite : match.scene->findObjectsOfType<SpriteRenderer>())
        if (sprite->isActiveAndEnabled() && sprite->size.x < 3) figure = sprite;
    ASSERT_NE(figure, nullptr);
    setFrozenPitchKept(true);
    const Image before = frame();
    frame();
    const Vec3 at = figure->transform().position();
    figure->transform().setPosition({at.x + 1.5f, at.y + 2, at.z});
    figure->color = Color{1, 0.2f, 0.2f, 1};
    const Image moved = frame();
    EXPECT_FALSE(drawer->pitchKept()) << "a world that draws otherwise is drawn again";
    EXPECT_FALSE(moved.rgba == before.rgba) << "the moved figure shows";
    expectSameAsDrawnAnew("a figure moved under the dialogue");

    // A text of the dialogue changes over the kept pitch: the next frame shows it.
    TextLabel* label = nullptr;
    for (TextLabel* text : match.scene->findObjectsOfType<TextLabel>())
        if (text->isActiveAndEnabled() && !text->text.empty() && text->object().getComponent<UiRect>()) label = text;
    ASSERT_NE(label, nullptr);
    expectSameAsDrawnAnew("the dialogue again");
    setFrozenPitchKept(true);
    const Image steady = frame();
    label->text += " 42";
    const Image changed = frame();
    EXPECT_FALSE(drawer->panelsKept()) << "a dialogue that draws otherwise is drawn again";
    EXPECT_FALSE(changed.rgba == steady.rgba) << "the changed text shows";
    expectSameAsDrawnAnew("a changed text in the dialogue");

    // The match under way: its time runs, and the pitch is drawn every frame.
    ASSERT_NE(match.on<Button>(kPreMatchConfirmPath), nullptr);
    match.on<Button>(kPreMatchConfirmPath)->click();
    match.engine.frames(30);
    match.tapContinue();
    match.engine.frames(30);
    ASSERT_GT(engine().time().timeScale, 0);
    setFrozenPitchKept(true);
    frame();
    frame();
    frame();
    EXPECT_FALSE(drawer->pitchKept()) << "a running match is drawn in full";

    // The pause menu freezes it again.
    match.scene->findObjectOfType<PauseMenuScript>()->AndroidMenuButton();
    match.engine.frames(2);
    ASSERT_EQ(engine().time().timeScale, 0);
    expectSameAsDrawnAnew("the pause menu");
}

}  // namespace
}  // namespace korvalo
