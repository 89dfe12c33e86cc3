#pragma once
// The six levels as data, one table for both match scenes: one row per level with everything that dresses
// and tunes a match for it. The single-player level set-up and the two-player pre-match dialogue read these
// rows through the tables their scene builders fill from them; a two-player level is the single-player level
// of the same number, on its own two-ended pitch and with its dummies' colour.

#include <array>
#include <string>
#include <vector>

#include "game/Progress.h"
#include "opponents/Player_Type_Control_Script.h"
#include "two_player/HelloScript_MP.h"
#include "platform/core/Template.h"
#include "platform/draw/ParticleEmitter.h"

namespace korvalo {

struct LevelLook {
    const char* pitch;        // background picture
    const char* ball;         // ball picture
    const char* glowTexture;  // picture of the glow particles
    std::vector<GradientKey> glowGradient;
    float glowRate;    // glow particles per second
    const char* goal;  // goal picture
    Rgba8 goalColor;
    const char* body;  // field players' bodies
    const char* keeperBody;
    const char* hands;  // field players' hands
    const char* keeperHands;
    const char* music;
    const char* ambience;
    LevelTuning tuning;  // the opponents before the difficulty, single player only
    // The two-player match: its pitch with a goal at each end, its ambient loop ("" where that level plays
    // none) and the tint of both dummies.
    const char* twoPlayerPitch;
    const char* twoPlayerAmbience;
    Rgba8 dummyColor;
};

// Level 0 to 5, in the order of the opponents' names.
const std::array<LevelLook, progress::kLevelCount>& levelLooks();

// The feet every team but the robots wears.
inline constexpr const char* kFootPicture = "player_foot.svg";

// A new template holding level `level`'s static decoration: props in the corners beside the drain. On a
// two-ended pitch the corners at the top drain get the same props, turned to face the top player, each named
// after its bottom one with "Top" added. The level's hazards follow (a two-ended pitch leaves out those beside
// the single-player goal).
TemplateRef buildLevelProps(int level, bool twoEnded = false);

// Fills the single-player level set-up's per-level tables from the rows.
void fillLevelTables(Player_Type_Control_Script& ptcs);
// Fills the two-player pre-match dialogue's per-level tables from the rows: the two-ended pitches, their
// ambience and dummy colours, and props for both drains.
void fillTwoPlayerLevelTables(HelloScript_MP& hello);

}  // namespace korvalo
