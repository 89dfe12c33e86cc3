// Pointer input reaching the UI as a player uses it: presses and releases at canvas points, frame by frame.
#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

UiRect& place(SceneObject& o, CanvasRect r) {
    UiRect& rect = o.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {r.x, r.y};
    rect.size = {r.width, r.height};
    return rect;
}

class UiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input().clear();
        uiInput().reset();
        engine().hooks().pollInput = [] {
            input().beginFrame();
            if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
        };
    }
    void TearDown() override { engine().hooks() = {}; }
    void press(int pointer, Vec2 at) { input().queuePointer(pointer, at, true); }
    void release(int pointer, Vec2 at) { input().queuePointer(pointer, at, false); }
    void tap(Vec2 at) {
        press(0, at);
        e.frames(1);
        release(0, at);
        e.frames(1);
    }
    test::HeadlessEngine e;
};

TEST_F(UiInputTest, RemovingEveryClickActionLeavesAButtonInertAndOneActionRunsOncePerClick) {
    int first = 0, second = 0;
    Scene& s = e.load([&](Scene& scene) {
        SceneObject& o = scene.create("yes");
        place(o, {100, 100, 200, 100});
        o.addComponent<Button>().addListener([&] { ++first; });
    });
    Button* yes = s.find("yes")->getComponent<Button>();
    tap({150, 150});
    EXPECT_EQ(first, 1);
    yes->removeAllListeners();
    tap({150, 150});
    EXPECT_EQ(first, 1);
    yes->addListener([&] { ++second; });
    tap({150, 150});
    tap({150, 150});
    EXPECT_EQ(second, 2);
    // A press on the button released elsewhere is no click.
    press(0, {150, 150});
    e.frames(1);
    release(0, {600, 600});
    e.frames(1);
    EXPECT_EQ(second, 2);
}

TEST_F(UiInputTest, APressReachesAButtonWhereItShowsTurnedWithItsPanel) {
    // The top player's panel: the whole canvas turned half round, its button laid out near the bottom edge,
    // so it shows near the top edge.
    int clicks = 0;
    Slider* slider = nullptr;
    e.load([&](Scene& scene) {
        SceneObject& panel = scene.create("panel");
        place(panel, {0, 0, 1080, 1920}).pivot = {0.5f, 0.5f};
        panel.getComponent<UiRect>()->anchoredPosition = {540, 960};
        panel.transform().setLocalEulerAngles({0, 0, 180});
        SceneObject& button = scene.create("button", &panel);
        place(button, {100, 1700, 300, 150});
        button.addComponent<Button>().addListener([&] { ++clicks; });
        SceneObject& volume = scene.create("volume", &panel);
        place(volume, {100, 1000, 800, 80});
        slider = &volume.addComponent<Slider>();
    });
    UiRect* rect = e.scene().find("panel/button")->getComponent<UiRect>();
    EXPECT_NEAR(rect->seenCentre().x, 1080 - 250, 1e-3);
    EXPECT_NEAR(rect->seenCentre().y, 1920 - 1775, 1e-3);
    tap({250, 1775});
    EXPECT_EQ(clicks, 0) << "where it is laid out, nothing shows";
    tap(rect->seenCentre());
    EXPECT_EQ(clicks, 1);
    tap({1080 - 110, 1920 - 1710});  // just inside its turned corner
    EXPECT_EQ(clicks, 2);

    // A button that swells reaches further; one scaled to nothing is not there.
    SceneObject* button = e.scene().find("panel/button");
    button->transform().setLocalScale({2, 2, 1});
    tap({1080 - 650, 1920 - 1750});  // beyond its laid-out right edge, within its swell from its corner
    EXPECT_EQ(clicks, 3);
    button->transform().setLocalScale({0, 0, 1});
    tap(rect->seenCentre());
    EXPECT_EQ(clicks, 3);
    button->transform().setLocalScale({1, 1, 1});

    // The turned slider's low end shows on the right.
    press(0, {1080 - 200, 1920 - 1040});
    e.frames(1);
    EXPECT_NEAR(slider->value(), 0.125f, 1e-3);
    release(0, {1080 - 200, 1920 - 1040});
    e.frames(1);
}

TEST_F(UiInputTest, TwoFingersOnTwoRegionsEachReportTheirOwnPressAndRelease) {
    std::vector<std::string> events;
    e.load([&](Scene& scene) {
        for (auto [name, x] : {std::pair{"left", 0.0f}, std::pair{"right", 540.0f}}) {
            SceneObject& o = scene.create(name);
            place(o, {x, 0, 540, 1920});
            auto& region = o.addComponent<PointerRegion>();
            std::string id = name;
            region.onPress = [&events, id](int p) { events.push_back(id + " press " + std::to_string(p)); };
            region.onRelease = [&events, id](int p) { events.push_back(id + " release " + std::to_string(p)); };
        }
    });
    press(1, {100, 1500});
    press(2, {900, 1500});
    e.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"left press 1", "right press 2"}));
    release(2, {900, 1500});
    e.frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"left press 1", "right press 2", "right release 2"}));
}

TEST_F(UiInputTest, AnInstantTapStillHoldsARegionForFiftyMilliseconds) {
    int releasedAtFrame = -1;
    e.load([&](Scene& scene) {
        SceneObject& o = scene.create("half");
        place(o, {0, 0, 540, 1920});
        o.addComponent<PointerRegion>().onRelease = [&](int) {
            releasedAtFrame = static_cast<int>(engine().time().frameCount);
        };
    });
    press(0, {10, 10});
    release(0, {10, 10});  // down and up in the same frame, as an edge tap arrives
    e.frames(6);
    // Pressed in frame 1; 50 ms at 60 frames per second is three frames later.
    EXPECT_EQ(releasedAtFrame, 4);
}

TEST_F(UiInputTest, APanelAboveBlocksWhatIsUnderItAndTheTopmostWidgetWins) {
    int under = 0, onTop = 0;
    e.load([&](Scene& scene) {
        SceneObject& button = scene.create("under");
        place(button, {0, 0, 400, 400});
        button.addComponent<Button>().addListener([&] { ++under; });
        SceneObject& panel = scene.create("panel");
        place(panel, {0, 0, 300, 300});
        panel.addComponent<UiImage>().color = Color{0, 0, 0, 0.8f};
        SceneObject& top = scene.create("top", &panel);
        place(top, {0, 0, 100, 100});
        top.addComponent<Button>().addListener([&] { ++onTop; });
    });
    tap({50, 50});    // the button on the panel
    tap({200, 200});  // the panel itself: nothing
    tap({350, 350});  // the uncovered corner of the lower button
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(under, 1);
}

TEST_F(UiInputTest, ATextFieldTakesFocusByClickAndTypedTextUpToItsLimit) {
    Scene& s = e.load([&](Scene& scene) {
        SceneObject& o = scene.create("name");
        place(o, {100, 100, 600, 100});
        auto& field = o.addComponent<TextInput>();
        field.placeholder = "Team name";
        field.characterLimit = 5;
    });
    TextInput* field = s.find("name")->getComponent<TextInput>();
    input().queueText("ignored");
    e.frames(1);
    EXPECT_EQ(field->text, "");
    tap({150, 150});
    EXPECT_TRUE(field->focused);
    input().queueText("Qəbələ FK");
    e.frames(1);
    EXPECT_EQ(field->text, "Qəbəl");  // five letters, not five bytes
    input().queueKey(Key::Backspace, true);
    input().queueKey(Key::Backspace, false);
    e.frames(1);
    EXPECT_EQ(field->text, "Qəbə");
    tap({900, 900});  // elsewhere: focus is lost
    EXPECT_FALSE(field->focused);

    // Text typed in the frame of a tap elsewhere lands before the tap takes the focus away.
    tap({150, 150});
    input().queueText("!");
    tap({900, 900});
    EXPECT_EQ(field->text, "Qəbə!");
    EXPECT_FALSE(field->focused);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST_F(UiInputTest, AQuickSecondTapKeepsARegionPressed) {
    int presses = 0, releases = 0;
    Scene& s = e.load([&](Scene& scene) {
        SceneObject& o = scene.create("half");
        place(o, {0, 0, 540, 1920});
        auto& region = o.addComponent<PointerRegion>();
        region.onPress = [&](int) { ++presses; };
        region.onRelease = [&](int) { ++releases; };
    });
    press(0, {10, 10});
    release(0, {10, 10});
    e.frames(1);
    press(0, {10, 10});  // 17 ms later, while the first release is still held back
    e.frames(5);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);  // the finger is down
    EXPECT_EQ(s.find("half")->getComponent<PointerRegion>()->heldPointers().size(), 1u);
    release(0, {10, 10});
    e.frames(1);
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST_F(UiInputTest, ASliderFollowsTheFingerThatHoldsIt) {
    std::vector<float> values;
    Scene& s = e.load([&](Scene& scene) {
        SceneObject& o = scene.create("volume");
        place(o, {100, 500, 800, 80});
        auto& slider = o.addComponent<Slider>();
        slider.maxValue = 10;
        slider.wholeNumbers = true;
        slider.addListener([&](float v) { values.push_back(v); });
    });
    press(1, {500, 540});  // the middle
    e.frames(1);
    input().queuePointerMove(1, {860, 560});
    e.frames(1);
    release(1, {860, 560});
    input().queuePointerMove(2, {100, 540});  // another finger that holds nothing
    e.frames(1);
    EXPECT_EQ(values, (std::vector<float>{5, 10}));
    EXPECT_EQ(s.find("volume")->getComponent<Slider>()->value(), 10);
}

}  // namespace
}  // namespace korvalo
