#include "scenes/SinglePlayerScene.h"

#include <string>
#include <vector>

#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/BallDelete_SP.h"
#include "match/GoalTrigger_SP.h"
#include "match/Near_Miss_Trigger.h"
#include "match/SP_Script.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Engine.h"
#include "scenes/Levels.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/MatchPanels.h"
#include "scenes/kit/MenuPanels.h"
#include "scenes/kit/PausePanels.h"

namespace korvalo {
namespace {

using kit::addRect;
using kit::addSound;
using kit::addSprite;
using kit::kFunnelBottom;
using kit::kGoalHalfWidth;

constexpr float kNearMissWidth = 2.0f;  // each near-miss zone, from beside a post outwards

// The match's sounds. The builder gives every source and clip list its names from here, and the scene's
// preparation renders the same names, so no sound of the match is left to render when it first plays.
const std::vector<std::string> kFlipperSounds{"flipper_up", "flipper_down"};  // up, then down
const std::vector<std::string> kBallSounds{"ball_added", "ball_lost"};
const std::string kTurboSound = "turbo";
const std::string kNearMissSound = "near_miss";
const std::vector<std::string> kCheers{"cheer1", "cheer2", "cheer3"};
const std::vector<std::string> kKicks{"kick1", "kick2"};
const std::vector<std::string> kCries{"ouch1", "ouch2"};
const std::string kImpulseShotSound = "impulse_shot";

// The computer team: a goalkeeper on the goal line, so that a ball bouncing out of the net meets him while it
// is still over the line and goes back in without scoring twice, and three rows of field players. The
// rectangles keep more than a ball's width between a figure and a wall or its neighbour, so the ball is never
// wedged.
constexpr kit::FigureSpec kFigures[] = {
    {"Keeper", {0, 8.85f}, true, 1.2f, 0.5f, -1.0f, 1.0f, 8.8f, 8.9f},
    {"ForwardLeft", {-2.0f, 5.0f}, false, 1.0f, 1.0f, -4.2f, -0.8f, 4.5f, 5.5f},
    {"ForwardRight", {2.0f, 5.0f}, false, 1.0f, 1.0f, 0.8f, 4.2f, 4.5f, 5.5f},
    {"Midfielder", {0, 1.5f}, false, 0.9f, 1.2f, -3.6f, 3.6f, 1.0f, 2.0f},
    {"DefenderLeft", {-2.0f, -2.5f}, false, 0.8f, 1.0f, -4.2f, -0.8f, -3.0f, -2.0f},
    {"DefenderRight", {2.0f, -2.5f}, false, 0.8f, 1.0f, 0.8f, 4.2f, -3.0f, -2.0f},
};

void buildWalls(Scene& scene) {
    using namespace kit;
    SceneObject& walls = scene.create("Walls");
    auto& chain = walls.addComponent<ChainCollider>();
    // Clockwise around the playing area, so the solid side faces it: up the left drain wall and the funnel,
    // along the top wall into and around the goal's net, and down the right side. One chain, so that a ball
    // finds no seam between two pieces of wall.
    chain.points = {
        {-kFunnelBottom.x, kFloorY},  {-kFunnelBottom.x, kFunnelBottom.y}, {-kFunnelTop.x, kFunnelTop.y},
        {-kWallX, kTopWallY},         {-kGoalHalfWidth, kTopWallY},        {-kGoalHalfWidth, kGoalBackY},
        {kGoalHalfWidth, kGoalBackY}, {kGoalHalfWidth, kTopWallY},         {kWallX, kTopWallY},
        {kFunnelTop.x, kFunnelTop.y}, {kFunnelBottom.x, kFunnelBottom.y},  {kFunnelBottom.x, kFloorY}};
    chain.friction = 0.1f;
    chain.restitution = 0.45f;
}

// A lamp of the pitch: a tinted light picture that the match controller switches.
SpriteRenderer& lamp(Scene& scene, const std::string& name, Vec2 position, const std::string& picture, Vec2 size,
                     Color color) {
    SceneObject& o = scene.create(name);
    o.transform().setLocalPosition(position);
    return addSprite(o, picture, size, 2, color);
}

void setLayerMatrix(Scene& scene) {
    PhysicsScene& physics = scene.system<PhysicsScene>();
    // Flippers meet only the ball.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kBallLayer && layer != kTurboBallLayer)
            physics.setLayersCollide(kFlipperLayer, layer, false);
    // A rising turbo ball flies through the figures; their kick zones still slow it down.
    physics.setLayersCollide(kTurboBallLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, 0, false);
}

}  // namespace

void buildSinglePlayerScene(Scene& scene) {
    setLayerMatrix(scene);

    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    SpriteRenderer& pitch = addSprite(scene.create("Pitch"), "pitch_level1.svg", {11.25f, 20}, -10);
    SceneObject& level = scene.create("Level");
    buildWalls(scene);

    // The controller first: its start freezes the scene and sets gravity before anything else starts.
    SceneObject& match = scene.create("Match");
    auto& sp = match.addComponent<SP_Script>();
    sp.ballTemplate = kit::buildBallTemplate();
    sp.ball_add_lost = kBallSounds;
    sp.ballSoundSource = addSound(scene.create("BallSound"), kBallSounds[0]);
    sp.turboSound = addSound(scene.create("TurboSound"), kTurboSound);
    SceneObject& flipperSounds = scene.create("FlipperSounds");
    for (const std::string& clip : kFlipperSounds) addSound(flipperSounds, clip);
    sp.flipperSounds = flipperSounds;

    sp.leftFlipper = kit::buildFlipper(scene, true);
    sp.rightFlipper = kit::buildFlipper(scene, false);

    const Color spawnLit = Color::rgba8(120, 255, 140);
    for (float side : {-1.0f, 1.0f}) {
        bool first = side < 0;
        SceneObject& spawn = scene.create(first ? "Spawn1" : "Spawn2");
        spawn.transform().setLocalPosition({4.4f * side, 3.2f});
        sp.spawnPositions.push_back(spawn);
        auto& light = lamp(scene, first ? "SpawnLight1" : "SpawnLight2", {4.4f * side, 3.2f}, "spawn_light.svg",
                           {0.7f, 0.7f}, spawnLit);
        light.visible = false;
        sp.spawnLights.push_back(light);
    }
    const Color turboLit = Color::rgba8(255, 150, 40);
    sp.indicator1 = lamp(scene, "TurboLightLeft", {-1.3f, -5.6f}, "turbo_light.svg", {0.8f, 0.7f}, turboLit);
    sp.indicator2 = lamp(scene, "TurboLightRight", {1.3f, -5.6f}, "turbo_light.svg", {0.8f, 0.7f}, turboLit);
    sp.bottomLight =
        lamp(scene, "BottomLight", {0, -8.75f}, "bottom_light.svg", {4.6f, 0.3f}, Color::rgba8(255, 60, 50));

    SceneObject& lost = kit::triggerBox(scene, "LostBallZone", {0, -9.6f}, {2 * kFunnelBottom.x, 0.8f});
    lost.addComponent<BallDelete_SP>().sp = sp;

    // The computer team and the level set-up they take their sounds from.
    SceneObject& players = scene.create("PLAYERS");
    auto& ptcs = players.addComponent<Player_Type_Control_Script>();
    fillLevelTables(ptcs);
    ptcs.ballTemplate = sp.ballTemplate;
    ptcs.bg_sprite = pitch;
    ptcs.level = level;
    // The sources start after the set-up has given them the level's clips. Until the pre-match dialogue
    // starts them, music and ambience start with the scene.
    const LevelLook& look = levelLooks()[progress::currentLevel()];
    AudioSource& music = addSound(camera, look.music, true);
    music.playOnStart = true;
    AudioSource& loop = addSound(scene.create("Ambience"), look.ambience, true);
    loop.playOnStart = true;
    ptcs.musicSource = music;
    ptcs.loopSoundSource = loop;
    ptcs.shootSound = addSound(scene.create("KickSound"), kKicks[0]);
    ptcs.shootSounds = kKicks;
    ptcs.ouchSounds = kCries;
    ptcs.robotShootSound = kImpulseShotSound;
    sp.ptcs = ptcs;
    for (const kit::FigureSpec& spec : kFigures) ptcs.players.push_back(kit::buildFigure(scene, players, spec));

    // A fast ball rising just past the goal, beside a post, plays the near-miss sound; a goal stops it. The
    // zones leave the goal mouth free (a ball whose centre is inside the posts goes in or hits a post), so a
    // goal is never heralded by a near miss.
    SceneObject& nearMiss = scene.create("NearMiss");
    nearMiss.transform().setLocalPosition({0, 9.05f});
    for (float side : {-1.0f, 1.0f}) {
        auto& zone = nearMiss.addComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = {kNearMissWidth, 0.3f};
        zone.offset = {side * (kGoalHalfWidth + 0.05f + 0.5f * kNearMissWidth), 0};
    }
    nearMiss.addComponent<Near_Miss_Trigger>();
    AudioSource& nearMissSound = addSound(nearMiss, kNearMissSound);

    kit::Goal door = kit::buildGoal(scene, "DOOR");
    ptcs.doorSR = door.sprite;
    addSound(door.door, kCheers[0]);
    auto& goal = door.door.addComponent<GoalTrigger_SP>();
    goal.goalSounds = kCheers;
    goal.nearMissSound = nearMissSound;

    // The UI, bottom to top: the goal indicator's tint, the LED board, the touch halves, the continue button.
    SceneObject& canvas = scene.create("Canvas");
    kit::stretchRect(canvas);
    // The indicator lights the goal end of the pitch: a band across the top, not the whole screen, which
    // would cost a full-screen blend every frame it shows.
    SceneObject& indicator = scene.create("goal_indicator", &canvas);
    addRect(indicator, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 280});
    auto& tint = indicator.addComponent<UiImage>();
    tint.fadeDown = true;
    tint.color = Color::clear();
    sp.goalIndicator = tint;
    goal.goalIndicator = tint;

    // Until the pre-match dialogue builds the caption on its confirm, the scene builds it the same way: the
    // stored team name, " -", and the current level's opponent in the stored language.
    LS::LangSwitch();
    HelloScript_SP::teamNameTextForBoard =
        settings::getOrDefault(settings::TeamName) + " -" + LS::teamNames[progress::currentLevel()];
    kit::LedBoard board = kit::buildLedBoard(scene, canvas, HelloScript_SP::teamNameTextForBoard);
    sp.scoreTextPl = board.playerScore;
    sp.scoreTextOp = board.opponentScore;
    TextLabel& caption = board.caption;
    goal.ledBoard = board.led;

    // The touch halves, the flipper keys and the gamepad shoulders send the same actions.
    auto flipperAction = [controller = Ref<SP_Script>(sp)](const char* action) -> std::function<void()> {
        return [controller, action] {
            if (controller) controller->FlipperActions(action);
        };
    };
    kit::addTouchHalf(scene, canvas, "TouchLeft", true, flipperAction("lu"), flipperAction("ld"));
    kit::addTouchHalf(scene, canvas, "TouchRight", false, flipperAction("ru"), flipperAction("rd"));
    kit::addFlipperKey(scene, canvas, "KeyLeft", Key::FlipperLeft, flipperAction("lu"), flipperAction("ld"));
    kit::addFlipperKey(scene, canvas, "KeyRight", Key::FlipperRight, flipperAction("ru"), flipperAction("rd"));

    // The pre-match dialogue shows the continue button when the player confirms.
    SceneObject& button = scene.create("ContinueButton", &canvas);
    addRect(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 360});
    button.addComponent<UiImage>().picture = "continue_button.svg";
    sp.clickToContinueButton = button.addComponent<Button>();

    // Last, so that the dialogues lie on top and their components start after the level set-up.
    buildMatchPanels(scene, canvas, ptcs, caption);
    buildSinglePlayerPauseMenu(scene, canvas, sp, ptcs);
}

kit::SceneClips singlePlayerClips() {
    kit::SceneClips clips;
    clips.first = kFlipperSounds;
    clips.first.push_back(kBallSounds[0]);
    clips.later = {kBallSounds[1], kTurboSound, kNearMissSound, kImpulseShotSound, kFinalWhistleSound};
    for (const auto* list : {&kCheers, &kKicks, &kCries}) clips.later.insert(clips.later.end(), list->begin(), list->end());
    // Every level's music and ambience: a level picked in the pre-match dialogue plays them on its confirm.
    for (const LevelLook& look : levelLooks()) {
        clips.later.push_back(look.music);
        clips.later.push_back(look.ambience);
    }
    return clips;
}

void registerSinglePlayerScene() {
    engine().registerScene(kSinglePlayerScene, {"SinglePlayer", buildSinglePlayerScene, [] { singlePlayerClips().prepare(); }});
}

}  // namespace korvalo
