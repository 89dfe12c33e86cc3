#include "scenes/SinglePlayerScene.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Layers.h"
#include "game/MatchHooks.h"
#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/BallDelete_SP.h"
#include "match/Flag_trigger.h"
#include "match/GameEnded_SP.h"
#include "match/GoalTrigger_SP.h"
#include "match/Near_Miss_Trigger.h"
#include "match/SP_Script.h"
#include "match/Timer_SP.h"
#include "menus/PauseMenuScript.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiInput.h"
#include "scenes/Levels.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/DrawOrder.h"
#include "scenes/kit/Hazards.h"
#include "scenes/kit/MatchPanels.h"
#include "scenes/kit/MenuPanels.h"
#include "scenes/kit/PausePanels.h"
#include "scenes/kit/Prefabs.h"
#include "scenes/kit/Touchline.h"

namespace korvalo {
namespace {

using kit::addRect;
using kit::addSound;
using kit::addSprite;
using kit::End;
using kit::EndWall;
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

bool shownInScene(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

// What the tools outside the game see of this match: the ball, the score, the dump's "sp" block and the match
// panels, the buttons a player taps to get on and the two flippers with their touch halves.
void fillMatchHooks(Scene& scene, const kit::FlipperPair& flippers, SceneObject& touchLeft,
                    SceneObject& touchRight) {
    MatchHooks& hooks = scene.system<MatchHooks>();
    hooks.ball = [] { return SP_Script::ball.get(); };
    hooks.score = [] {
        return std::to_string(SP_Script::playerScore) + ":" + std::to_string(SP_Script::opponentsScore);
    };
    hooks.dump = [&scene](nlohmann::json& d) {
        SP_Script* sp = scene.findObjectOfType<SP_Script>();
        if (!sp) return;
        nlohmann::json block = {{"playerScore", SP_Script::playerScore},
                                {"opponentsScore", SP_Script::opponentsScore},
                                {"turboBall", SP_Script::turboBall},
                                {"currentLevel", progress::currentLevel()},
                                {"difLevel", PauseMenuScript::difLevel},
                                {"flagCounter", Flag_trigger::flagCounter}};
        nlohmann::json& panels = d["panels"];
        if (Button* button = sp->clickToContinueButton.get()) panels["continue"] = button->isActiveAndEnabled();
        if (auto* timer = scene.findObjectOfType<Timer_SP>()) {
            block["timer"] = timer->timerText ? plainText(timer->timerText->text) : "";
            block["gameStarted"] = timer->gameStarted;
        }
        if (auto* end = scene.findObjectOfType<GameEnded_SP>()) {
            block["endMessage"] = end->endGMsg ? plainText(end->endGMsg->text) : "";
            panels["endDialogue"] = shownInScene(end->endGameDialogue);
        }
        if (auto* hello = scene.findObjectOfType<HelloScript_SP>()) panels["preMatch"] = shownInScene(hello->HelloCanvas);
        d["sp"] = block;
    };
    hooks.buttonToTap = [&scene]() -> SceneObject* {
        if (auto* hello = scene.findObjectOfType<HelloScript_SP>(); hello && shownInScene(hello->HelloCanvas))
            return scene.find(kPreMatchConfirmPath);
        if (auto* end = scene.findObjectOfType<GameEnded_SP>(); end && shownInScene(end->endGameDialogue))
            return scene.find(kFastRestartPath);
        SP_Script* sp = scene.findObjectOfType<SP_Script>();
        Button* button = sp ? sp->clickToContinueButton.get() : nullptr;
        return button && button->isActiveAndEnabled() ? &button->object() : nullptr;
    };
    hooks.flippers = {{flippers.left.hinge, flippers.left.bladeSign, touchLeft},
                      {flippers.right.hinge, flippers.right.bladeSign, touchRight}};
}

}  // namespace

void buildSinglePlayerScene(Scene& scene) {
    applyMatchLayerMatrix(scene.system<PhysicsScene>());

    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    SpriteRenderer& pitch =
        addSprite(scene.create("Pitch"), "pitch_level1.svg", {11.25f, 20}, kit::order::kBackdrop);
    SceneObject& level = scene.create("Level");
    kit::buildWalls(scene, EndWall::Drain, EndWall::Net);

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

    const kit::FlipperPair flippers = kit::buildFlipperPair(scene, End::Bottom);
    sp.leftFlipper = flippers.left.hinge;
    sp.rightFlipper = flippers.right.hinge;

    for (float side : {-1.0f, 1.0f}) {
        bool first = side < 0;
        kit::SpawnPoint spawn =
            kit::buildSpawnPoint(scene, first ? "Spawn1" : "Spawn2", first ? "SpawnLight1" : "SpawnLight2",
                                 End::Bottom, {side * kit::kSpawnPosition.x, kit::kSpawnPosition.y});
        sp.spawnPositions.push_back(spawn.point);
        sp.spawnLights.push_back(spawn.light);
    }
    kit::TurboLights turbo = kit::buildTurboLights(scene, End::Bottom, "TurboLightLeft", "TurboLightRight");
    sp.indicator1 = turbo.left;
    sp.indicator2 = turbo.right;
    sp.bottomLight = kit::buildDrainLight(scene, "BottomLight", End::Bottom);

    SceneObject& lost = kit::buildDrainZone(scene, "LostBallZone", End::Bottom);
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

    // The offside flags find the goal's indicator on "DOOR" when they start.
    kit::buildOffsideFlags(scene);
    kit::buildCoach(scene);

    kit::Goal door = kit::buildNetGoal(scene, "DOOR", End::Top);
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
    auto anyPointer = [](std::function<void()> action) {
        return [action = std::move(action)](int) { action(); };
    };
    SceneObject& touchLeft = kit::addTouchRegion(scene, canvas, "TouchLeft", kit::screenHalf(true),
                                                 anyPointer(flipperAction("lu")), anyPointer(flipperAction("ld")));
    SceneObject& touchRight = kit::addTouchRegion(scene, canvas, "TouchRight", kit::screenHalf(false),
                                                  anyPointer(flipperAction("ru")), anyPointer(flipperAction("rd")));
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
    fillMatchHooks(scene, flippers, touchLeft, touchRight);
}

kit::SceneClips singlePlayerClips() {
    kit::SceneClips clips;
    clips.first = kFlipperSounds;
    clips.first.push_back(kBallSounds[0]);
    clips.later = {kBallSounds[1], kTurboSound, kNearMissSound, kImpulseShotSound, kFinalWhistleSound};
    for (const auto* list : {&kCheers, &kKicks, &kCries, &kit::kOffsideSounds, &kit::kCoachVoices})
        clips.later.insert(clips.later.end(), list->begin(), list->end());
    // Every level's music and ambience: a level picked in the pre-match dialogue plays them on its confirm.
    for (const LevelLook& look : levelLooks()) {
        clips.later.push_back(look.music);
        clips.later.push_back(look.ambience);
    }
    for (int level = 0; level < progress::kLevelCount; ++level)
        for (const std::string& clip : kit::hazardClips(level)) clips.later.push_back(clip);
    return clips;
}

void registerSinglePlayerScene() {
    engine().registerScene(kSinglePlayerScene, {"SinglePlayer", buildSinglePlayerScene, [] { singlePlayerClips().prepare(); }});
}

}  // namespace korvalo
