// The game's start through the real binary: the loader leads to the main menu without any input, a first
// launch opens the options panel under the two-player lock, and the way back from a match through the loader
// keeps the panel closed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/RunGame.h"

namespace korvalo {
namespace {

using test::dumpsOf;

TEST(MainMenuRun, AFirstLaunchGoesThroughTheLoaderToTheMenuWithItsOptionsOpenAndBackFromAMatchKeepsThemShut) {
    test::TempDir dir;
    dir.write("s.script",
              "dump\n"
              "wait 3\n"
              "dump\n"
              // What a match scene leaves behind when the player goes back to the main menu.
              "set-setting string FromGame yes\n"
              "scene 0\n"
              "dump\n"
              "wait 3\n"
              "dump\n");
    auto r = test::runGame(
        {"--headless", "--settings", dir.file("settings.json"), "--script", dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = dumpsOf(r.out);
    ASSERT_EQ(d.size(), 4u) << r.out;
    EXPECT_EQ(d[0]["scene"], 0);
    EXPECT_EQ(d[1]["scene"], 1);
    const nlohmann::json firstLaunch = {
        {"options", true}, {"dialogue", false}, {"about", false}, {"mpLock", true}, {"hiddenMenu", false}};
    EXPECT_EQ(d[1]["panels"], firstLaunch);
    EXPECT_EQ(d[1]["settings"]["language"], "Eng");
    EXPECT_NE(std::find(d[1]["texts"].begin(), d[1]["texts"].end(), "1  PLAYER"), d[1]["texts"].end());

    EXPECT_EQ(d[2]["scene"], 0);
    EXPECT_EQ(d[3]["scene"], 1);
    EXPECT_EQ(d[3]["panels"]["options"], false);
    EXPECT_EQ(d[3]["settings"]["FromGame"], "no");
}

}  // namespace
}  // namespace korvalo
