#pragma once
// The six single-player levels as data: one row per level with everything that dresses the match scene for
// it. The level set-up reads these rows through the tables the scene builder fills from them.

#include <array>
#include <string>
#include <vector>

#include "game/Progress.h"
#include "opponents/Player_Type_Control_Script.h"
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
};

// Level 0 to 5, in the order of the opponents' names.
const std::array<LevelLook, progress::kLevelCount>& levelLooks();

// The feet every team but the robots wears.
inline constexpr const char* kFootPicture = "player_foot.svg";

// A new template holding level `level`'s static decoration: props placed around the pitch.
TemplateRef buildLevelProps(int level);

// Fills the level set-up's per-level tables from the rows.
void fillLevelTables(Player_Type_Control_Script& ptcs);

}  // namespace korvalo
