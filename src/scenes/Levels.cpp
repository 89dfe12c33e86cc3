/*
 * Keeps two constant tables with one row per level, counted from 0: the look and the props.
 * levelLooks() lends out the first table, buildLevelProps() turns a row of the second into a
 * template together with the level's hazards, and the two fill functions spread both over the
 * parallel lists of Player_Type_Control_Script and HelloScript_MP. The rows of looks are filled by
 * position, so they must follow the field order of LevelLook, and neighbouring strings swapped by
 * mistake would still compile.
 */
#include "scenes/Levels.h"

#include "scenes/kit/Builders.h"
#include "scenes/kit/DrawOrder.h"
#include "scenes/kit/Hazards.h"
#include "scenes/kit/Prefabs.h"

namespace korvalo {
namespace {

// The keys of a look stand at times 0, 0.5 and 1, with channels from 0 to 255; each last key has
// alpha 0, so the glow fades out instead of being cut off.
GradientKey key(float time, int r, int g, int b, int a) { return {time, Color::rgba8(r, g, b, a)}; }

// Each level's glow burns in its own colours: a warm comet in the backyard, neon in the club, frost on New
// Year, spring gold at Novruz, a red trail for the ninjas and an electric one for the robots. The opponents
// shoot harder from the second level on and move faster on the later ones; the robots fire impulse shots.
// The two-player New Year pitch is quiet: its ambient loop is left out. The dummies wear the level's colours.
const std::array<LevelLook, progress::kLevelCount> kLevels = {{
    {"pitch_level1.svg",
     "ball_level1.svg",
     "ball_glow.svg",
     {key(0, 255, 225, 110, 210), key(0.5f, 255, 150, 40, 120), key(1, 255, 70, 20, 0)},
     150,
     "goal.svg",
     {255, 255, 255, 255},
     "player_body.svg",
     "keeper_body.svg",
     "player_hand.svg",
     "keeper_hand.svg",
     "music_level1",
     "ambient_level1",
     {140, 1.28f, 1.4f, 2.25f, false},
     "pitch_two_player_level1.svg",
     "ambient_level1",
     {236, 112, 60, 255}},
    {"pitch_level2.svg",
     "ball_level2.svg",
     "spark.svg",
     {key(0, 120, 240, 255, 220), key(0.5f, 255, 63, 180, 140), key(1, 155, 92, 255, 0)},
     170,
     "goal.svg",
     {255, 120, 210, 255},
     "player_body_level2.svg",
     "keeper_body_level2.svg",
     "player_hand_level2.svg",
     "keeper_hand_level2.svg",
     "music_level2",
     "ambient_level2",
     {465, 1.34f, 1.45f, 2.1f, false},
     "pitch_two_player_level2.svg",
     "ambient_level2",
     {255, 90, 200, 255}},
    {"pitch_level3.svg",
     "ball_level3.svg",
     "spark.svg",
     {key(0, 255, 255, 255, 230), key(0.5f, 170, 215, 245, 140), key(1, 110, 160, 230, 0)},
     140,
     "goal.svg",
     {200, 40, 50, 255},
     "player_body_level3.svg",
     "keeper_body_level3.svg",
     "player_hand_level3.svg",
     "keeper_hand_level3.svg",
     "music_level3",
     "ambient_level3",
     {455, 1.32f, 1.45f, 2.35f, false},
     "pitch_two_player_level3.svg",
     "",
     {200, 228, 255, 255}},
    {"pitch_level4.svg",
     "ball_level4.svg",
     "ball_glow.svg",
     {key(0, 255, 240, 150, 220), key(0.5f, 231, 181, 60, 130), key(1, 179, 38, 50, 0)},
     150,
     "goal.svg",
     {240, 200, 90, 255},
     "player_body_level4.svg",
     "keeper_body_level4.svg",
     "player_hand_level4.svg",
     "keeper_hand_level4.svg",
     "music_level4",
     "ambient_level4",
     {435, 1.35f, 1.55f, 1.8f, false},
     "pitch_two_player_level4.svg",
     "ambient_level4",
     {240, 200, 90, 255}},
    {"pitch_level5.svg",
     "ball_level5.svg",
     "ball_glow.svg",
     {key(0, 255, 120, 100, 220), key(0.5f, 210, 40, 40, 140), key(1, 60, 10, 20, 0)},
     160,
     "goal.svg",
     {255, 255, 255, 255},
     "player_body_level5.svg",
     "keeper_body_level5.svg",
     "player_hand_level5.svg",
     "keeper_hand_level5.svg",
     "music_level5",
     "ambient_level5",
     {620, 1.38f, 1.7f, 1.1f, false},
     "pitch_two_player_level5.svg",
     "ambient_level5",
     {190, 40, 50, 255}},
    {"pitch_level6.svg",
     "ball_level6.svg",
     "spark.svg",
     {key(0, 200, 250, 255, 230), key(0.5f, 63, 224, 255, 150), key(1, 40, 90, 255, 0)},
     190,
     "goal.svg",
     {120, 230, 255, 255},
     "player_body_level6.svg",
     "keeper_body_level6.svg",
     "player_hand_level6.svg",
     "keeper_hand_level6.svg",
     "music_level6",
     "ambient_level6",
     {640, 1.41f, 1.55f, 1.2f, true},
     "pitch_two_player_level6.svg",
     "ambient_level6",
     {90, 220, 255, 255}},
}};

// A prop of a level's decoration: a picture standing at a place of the world, `size` in world units.
struct Prop {
    // Becomes the object's name; a copy at the top end gets "Top" added, so that the two names
    // differ within the template.
    const char* name;
    const char* picture;
    // Given for the bottom end; kit::atEnd converts it for the top one.
    Vec2 position;
    Vec2 size;
};

// Each level's props stand in the corners beside the drain, below the funnel walls and outside the drain
// walls (x beyond 2.5), where the ball never runs; the LED board covers the middle of the bottom edge.
const std::array<std::vector<Prop>, progress::kLevelCount> kProps = {{
    {{"Bike", "prop_bike.svg", {-4.15f, -8.35f}, {1.6f, 1.0f}}, {"Gnome", "prop_gnome.svg", {4.2f, -8.3f}, {0.8f, 1.15f}}},
    {{"SpeakersLeft", "prop_speaker_stack.svg", {-4.3f, -8.5f}, {1.2f, 1.8f}},
     {"SpeakersRight", "prop_speaker_stack.svg", {4.3f, -8.5f}, {1.2f, 1.8f}}},
    {{"Snowman", "prop_snowman.svg", {-4.1f, -8.3f}, {1.0f, 1.4f}},
     {"Presents", "prop_presents.svg", {4.15f, -8.7f}, {1.4f, 1.0f}}},
    {{"Kettle", "prop_kettle.svg", {-4.55f, -6.9f}, {1.1f, 1.0f}},
     {"Sweets", "prop_sweets_tray.svg", {4.5f, -6.95f}, {1.2f, 0.8f}}},
    {{"LanternLeft", "prop_stone_lantern.svg", {-3.45f, -8.0f}, {0.72f, 1.2f}},
     {"LanternRight", "prop_stone_lantern.svg", {4.2f, -8.4f}, {0.9f, 1.5f}}},
    {{"Crates", "prop_crates.svg", {-4.0f, -8.9f}, {1.3f, 1.1f}},
     {"ChargingPad", "prop_charging_pad.svg", {4.0f, -8.85f}, {1.2f, 1.1f}}},
}};

}  // namespace

// The reference is to a static table, so it stays valid for the whole run and costs no copy.
const std::array<LevelLook, progress::kLevelCount>& levelLooks() { return kLevels; }

// Gathers the decoration of one level under a single template, for one end of the pitch or both.
// For level 0 with twoEnded the props are Bike, Gnome, BikeTop and GnomeTop, followed by the
// hazards.
TemplateRef buildLevelProps(int level, bool twoEnded) {
    TemplateRef props = makeTemplate("level_" + std::to_string(level));
    // An unknown level still yields a template, named but without props, and the table is not read
    // past its ends.
    if (level < 0 || level >= progress::kLevelCount) return props;
    for (kit::End end : {kit::End::Bottom, kit::End::Top}) {
        // Bottom comes first, so leaving the loop here skips just the top end.
        if (end == kit::End::Top && !twoEnded) break;
        for (const Prop& prop : kProps[static_cast<std::size_t>(level)]) {
            SceneObject& o = props->create(std::string(prop.name) + (end == kit::End::Top ? "Top" : ""));
            o.transform().setLocalPosition(kit::atEnd(end, prop.position));
            // The half turn points the prop's foot at the top edge, as its twin's foot points at
            // the bottom edge.
            if (end == kit::End::Top) o.transform().setRotationZ(180);
            kit::addSprite(o, prop.picture, prop.size, kit::order::kProps);
        }
    }
    // Hazards are added once, outside the loop over the ends, because levelHazards takes twoEnded
    // itself.
    for (const kit::PropSpec& spec : kit::levelHazards(level, twoEnded)) kit::addProp(*props, spec);
    return props;
}

// Entry n of each list belongs to level n, so each list needs exactly one push per pass and must
// be empty beforehand. The lists are appended to, not cleared: a second call on the same script
// would put level 0's data again at index kLevelCount.
void fillLevelTables(Player_Type_Control_Script& ptcs) {
    // One picture serves all levels, hence it is set outside the loop.
    ptcs.FootSprite = kFootPicture;
    for (int level = 0; level < progress::kLevelCount; ++level) {
        const LevelLook& look = kLevels[level];
        ptcs.bgSprites.push_back(look.pitch);
        ptcs.ballSprites.push_back(look.ball);
        ptcs.ballFlameTextures.push_back(look.glowTexture);
        ptcs.ballFlameGradients.push_back(look.glowGradient);
        ptcs.ballGlowEmissionSpeeds.push_back(look.glowRate);
        ptcs.doorSprites.push_back(look.goal);
        ptcs.doorColors.push_back(look.goalColor);
        ptcs.BodySprites.push_back(look.body);
        ptcs.GKBodySprites.push_back(look.keeperBody);
        ptcs.HandSprites.push_back(look.hands);
        ptcs.GKHandSprites.push_back(look.keeperHands);
        ptcs.musicClips.push_back(look.music);
        ptcs.loopSounds.push_back(look.ambience);
        // Templates for all levels are built here, whichever one is played.
        ptcs.levelSpesificObjects.push_back(buildLevelProps(level));
        ptcs.levelTunings.push_back(look.tuning);
    }
}

// Follows the same index rule as fillLevelTables. The ball, glow and music come from the same
// fields in both functions; the pitch and the ambience have two-player fields of their own, so
// that one mode can change without the other.
void fillTwoPlayerLevelTables(HelloScript_MP& hello) {
    for (int level = 0; level < progress::kLevelCount; ++level) {
        const LevelLook& look = kLevels[level];
        hello.bgSprites.push_back(look.twoPlayerPitch);
        hello.ballSprites.push_back(look.ball);
        hello.ballGlowTextures.push_back(look.glowTexture);
        hello.ballFlameGradients.push_back(look.glowGradient);
        hello.ballGlowEmissionSpeeds.push_back(look.glowRate);
        hello.dummyColors.push_back(look.dummyColor);
        hello.musicClips.push_back(look.music);
        hello.loopSounds.push_back(look.twoPlayerAmbience);
        // Here the props stand at both ends of the pitch.
        hello.levelSpesificObjects.push_back(buildLevelProps(level, true));
    }
}

}  // namespace korvalo
