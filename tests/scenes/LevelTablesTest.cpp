// Both match scenes dress their levels from one table: each component's per-level tables hold one entry per
// level in level order, the two-player ones with the two-ended pitch, its ambience (none on the New Year
// level) and props at both drains.
#include <gtest/gtest.h>

#include "scenes/Levels.h"

namespace korvalo {
namespace {

TEST(LevelTables, BothMatchScenesTakeEveryLevelFromTheSameRows) {
    Player_Type_Control_Script ptcs;
    HelloScript_MP hello;
    fillLevelTables(ptcs);
    fillTwoPlayerLevelTables(hello);
    const auto& rows = levelLooks();
    for (auto* table : {&ptcs.bgSprites, &ptcs.loopSounds, &hello.bgSprites, &hello.loopSounds, &hello.ballSprites})
        ASSERT_EQ(table->size(), rows.size());
    ASSERT_EQ(ptcs.levelTunings.size(), rows.size());
    ASSERT_EQ(hello.dummyColors.size(), rows.size());
    ASSERT_EQ(hello.levelSpesificObjects.size(), rows.size());
    for (std::size_t level = 0; level < rows.size(); ++level) {
        const LevelLook& row = rows[level];
        const std::string label = "level " + std::to_string(level);
        // One ball for both modes; each mode its own pitch.
        EXPECT_EQ(hello.ballSprites[level], ptcs.ballSprites[level]) << label;
        EXPECT_EQ(hello.bgSprites[level], row.twoPlayerPitch) << label;
        EXPECT_NE(hello.bgSprites[level], ptcs.bgSprites[level]) << label;
        EXPECT_EQ(hello.loopSounds[level].empty(), level == 2) << label << ": only New Year plays no ambience";
        EXPECT_EQ(ptcs.loopSounds[level], row.ambience) << label;
        // The two-ended props have the corners of the top drain dressed too.
        const std::string corner = ptcs.levelSpesificObjects[level]->root().children().front()->name;
        EXPECT_EQ(ptcs.levelSpesificObjects[level]->root().find(corner + "Top"), nullptr) << label;
        EXPECT_NE(hello.levelSpesificObjects[level]->root().find(corner + "Top"), nullptr) << label;
    }
}

}  // namespace
}  // namespace korvalo
