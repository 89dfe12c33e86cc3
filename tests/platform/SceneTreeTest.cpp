// The `tree` query: what scripts and tests read of each object (its tilt, where turned UI shows, what it
// sounds).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Dump.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "support/HeadlessEngine.h"

using namespace korvalo;

namespace {

// The tree's line for the object at that path (a failure when there is none).
nlohmann::json lineOf(const std::string& path) {
    // The tree is dumped anew on each call, so a line shows the state at that moment; take it
    // again after a change.
    for (nlohmann::json& line : dumpTree())
        if (line["path"] == path) return line;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has
    // to be returned.
    ADD_FAILURE() << "no tree line for " << path;
    return {};
}

}  // namespace

TEST(SceneTree, ReportsTheXAndYAnglesOnlyWhileTheObjectIsTilted) {
    test::HeadlessEngine engineFixture;
    engineFixture.load([](Scene& s) {
        s.create("upright").transform().setLocalEulerAngles({0, 0, 30});
        s.create("fallen").transform().setLocalEulerAngles({-75, 0, 0});
        s.create("turned").transform().setLocalEulerAngles({0, 120, 0});
    });
    const nlohmann::json upright = lineOf("upright"), fallen = lineOf("fallen"), turned = lineOf("turned");
    // "rot" is the turn about z. The other two angles have keys of their own, which are left out
    // when the angle is zero, so readers must test for the key first.
    EXPECT_FLOAT_EQ(upright["rot"].get<float>(), 30);
    EXPECT_FALSE(upright.contains("rotX"));
    EXPECT_FALSE(upright.contains("rotY"));
    // The angle keeps its sign: -75, not 285.
    EXPECT_FLOAT_EQ(fallen["rotX"].get<float>(), -75);
    EXPECT_FALSE(fallen.contains("rotY"));
    EXPECT_FLOAT_EQ(turned["rotY"].get<float>(), 120);
    EXPECT_FALSE(turned.contains("rotX"));
}

TEST(SceneTree, AUiObjectTurnedWithItsParentIsReportedWhereItShowsAndWhetherItsImageShows) {
    test::HeadlessEngine engineFixture;
    engineFixture.load([](Scene& s) {
        SceneObject& panel = s.create("panel");
        panel.addComponent<UiRect>().size = {1080, 1920};  // the whole canvas, about its centre
        panel.transform().setLocalEulerAngles({0, 0, 180});
        SceneObject& label = s.create("label", &panel);
        UiRect& rect = label.addComponent<UiRect>();
        rect.size = {400, 100};
        rect.anchoredPosition = {-200, 700};            // laid out low on the left
        label.addComponent<UiImage>().visible = false;  // a life icon already taken off
    });
    const nlohmann::json label = lineOf("panel/label");
    // The layout puts the label's centre at (540 - 200, 960 + 700) = (340, 1660), with y growing
    // downwards. The panel's half turn about (540, 960) mirrors both offsets, so it shows at (740,
    // 260).
    EXPECT_FLOAT_EQ(label["x"].get<float>(), 540 + 200);
    EXPECT_FLOAT_EQ(label["y"].get<float>(), 960 - 700);
    // The rectangle ignores the turn: its top edge is the laid-out centre 1660 less half the
    // height of 100, so 1610.
    EXPECT_FLOAT_EQ(label["rect"][1].get<float>(), 960 + 700 - 50) << "the rectangle as laid out";
    EXPECT_EQ(label["visible"], false) << "a hidden image says so";
}

TEST(SceneTree, ReportsEachAudioSourceOfAnObjectWithItsClipAndWhetherItPlays) {
    test::HeadlessEngine engineFixture;
    // Kept outside the loader so that the test can play and stop this source once the scene is up.
    AudioSource* siren = nullptr;
    engineFixture.load([&](Scene& s) {
        SceneObject& car = s.create("car");
        siren = &car.addComponent<AudioSource>();
        siren->clip = "flipper_up";
        siren->loop = true;
        siren->volume = 0.5f;
        AudioSource& horn = car.addComponent<AudioSource>();
        horn.clip = "ambient_level1";
        horn.pitch = 1.5f;
        s.create("silent");
    });
    // The horn is never started, so the two entries must differ in "playing" although they sit on
    // the same object.
    siren->play();
    engineFixture.frames(1);
    const nlohmann::json car = lineOf("car");
    // Sources are listed in the order they were added, siren first, which is what the indexes
    // below rely on.
    ASSERT_EQ(car["audio"].size(), 2u);
    EXPECT_EQ(car["audio"][0]["clip"], "flipper_up");
    EXPECT_EQ(car["audio"][0]["playing"], true);
    EXPECT_FLOAT_EQ(car["audio"][0]["volume"].get<float>(), 0.5f);
    EXPECT_EQ(car["audio"][1]["clip"], "ambient_level1");
    EXPECT_EQ(car["audio"][1]["playing"], false);
    EXPECT_FLOAT_EQ(car["audio"][1]["pitch"].get<float>(), 1.5f);
    // An object without sources has no "audio" key at all, not an empty list.
    EXPECT_FALSE(lineOf("silent").contains("audio"));

    // No frame runs between the stop and the next dump, so the dump must read the source's state
    // directly.
    siren->stop();
    EXPECT_EQ(lineOf("car")["audio"][0]["playing"], false) << "a stopped siren is no longer heard";
}
