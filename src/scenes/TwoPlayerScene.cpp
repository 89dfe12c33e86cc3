#include "scenes/TwoPlayerScene.h"

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Layers.h"
#include "game/MatchHooks.h"
#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "localisation/LS.h"
#include "menus/PauseMenuScript.h"
#include "platform/anim/Animation.h"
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
#include "two_player/GameEnded_MP.h"
#include "two_player/GoalTrigger_MP.h"
#include "two_player/HelloScript_MP.h"
#include "two_player/MP_DummyScript.h"
#include "two_player/MP_Script.h"

namespace korvalo {
namespace {

using kit::addSound;
using kit::addSprite;
using kit::centreRect;
using kit::End;

// The match's sounds, named once for the builder and for the preparation that renders them.
const std::vector<std::string> kMpFlipperSounds{"flipper_up", "flipper_down"};  // up, then down
const std::string kKickOffWhistle = "whistle";
const std::string kMpTurboSound = "turbo";
const std::vector<std::string> kGoalCheers{"cheer1", "cheer2", "cheer3"};  // two ordinary, then the tie-breaker
const std::vector<std::string> kDummySounds{"dummy_fall1", "dummy_fall2", "dummy_up"};

// The coach stands by the halfway line, where he watches either player's ball: just below it, clear of the
// backyard's parked car above it and of the spawn point below.
constexpr Vec2 kTwoPlayerCoachAt{-5.05f, -1.7f};

// The dummies stand in the middle of each half, across the ball's way between the spawn points and the goal.
constexpr float kDummyY = 3.6f;
constexpr Vec2 kDummyZone{1.3f, 0.35f};
constexpr Vec2 kDummySize{1.3f, 1.6f};

// Each player's name and three lives on a dark plate in the corner behind the left funnel wall as that player
// sees it, where no ball goes; the plate keeps them readable over the level's props.
constexpr Vec2 kPlateCentre{150, -95};  // from the player's corner: towards the middle, then into the screen
constexpr Vec2 kPlateSize{260, 150};
constexpr float kLifeSize = 70;
constexpr float kLifeStep = 80;
const Color kPlateColor = Color::rgba8(12, 14, 18, 190);

bool showing(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

// A UI object at `offset` (canvas units, y down) from the corner of the canvas on player `player`'s left,
// turned half a turn for player 1 so that it faces them.
SceneObject& cornerObject(Scene& scene, SceneObject& canvas, const std::string& name, int player, Vec2 offset,
                          Vec2 size) {
    SceneObject& o = scene.create(name, &canvas);
    const bool top = player == 1;
    const Vec2 corner = top ? Vec2{1, 0} : Vec2{0, 1};
    kit::addRect(o, corner, corner, {0.5f, 0.5f}, top ? Vec2{-offset.x, -offset.y} : offset, size);
    if (top) o.transform().setRotationZ(180);
    return o;
}

// A label turned to face the player at the top edge.
TextLabel& facingTop(TextLabel& label) {
    label.object().transform().setRotationZ(180);
    return label;
}

TextLabel& cardLabel(Scene& scene, SceneObject& card, const std::string& name, Vec2 offset, Vec2 size,
                     const std::string& text, float fontSize, Color color = kit::kPanelText) {
    SceneObject& o = scene.create(name, &card);
    centreRect(o, offset, size);
    TextLabel& label = kit::addLabel(o, fontSize, color);
    label.text = text;
    label.bold = true;
    return label;
}

// A life icon that goes with a swell and a fade; it runs in real time, since the match freezes as it goes.
Animation& addLifeIcon(Scene& scene, SceneObject& plate, int index) {
    SceneObject& icon = scene.create("Life" + std::to_string(index), &plate);
    centreRect(icon, {kLifeStep * static_cast<float>(index - 1), 30}, {kLifeSize, kLifeSize});
    icon.addComponent<UiImage>().picture = "life.svg";
    auto& off = icon.addComponent<Animation>();
    AnimationClip clip{"off", 0.4f, false, {}};
    for (AnimProperty axis : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        clip.curves.push_back({"", axis, {{0, 1}, {0.15f, 1.5f}, {0.4f, 0.2f}}});
    clip.curves.push_back({"", AnimProperty::ColorA, {{0, 1}, {0.35f, 0}}});
    clip.curves.push_back({"", AnimProperty::Visible, {{0, 1}, {0.35f, 0}}});
    off.clips = {clip};
    off.defaultClip = "off";
    off.unscaledTime = true;
    return off;
}

struct Dummy {
    MP_DummyScript& script;
    SpriteRenderer& sprite;
};

// A dummy standing in its half: a trigger zone across the pitch with the cut-out figure on it.
Dummy buildDummy(Scene& scene, bool upper) {
    SceneObject& o = kit::triggerBox(scene, upper ? "DummyUpper" : "DummyLower", {0, upper ? kDummyY : -kDummyY},
                                     kDummyZone);
    SpriteRenderer& sprite = addSprite(o, "dummy.svg", kDummySize, kit::order::kDummy);
    auto& dummy = o.addComponent<MP_DummyScript>();
    dummy.isUpper = upper;
    dummy.audioSource = addSound(o, kDummySounds[0]);
    dummy.dummySounds = kDummySounds;
    o.transform().setLocalEulerAngles(upper ? dummy.dummyInitUp : dummy.dummyInitDown);
    return {dummy, sprite};
}

struct PreMatch {
    HelloScript_MP& hello;
    Ref<TextLabel> menuLabel;
    Ref<TextLabel> confirmLabel;
    Button& menu;
};

// The pre-match dialogue: the mode's title for each player, the six levels' buttons with the selector over
// the chosen one, the menu and the confirm button.
PreMatch buildPreMatchDialogue(Scene& scene, SceneObject& canvas, HelloScript_MP& hello) {
    SceneObject& panel = kit::addPanel(scene, canvas, "HelloCanvas", "panel.svg", {900, 1200});
    SceneObject& card = *panel.find("Card");
    hello.HelloCanvas = panel;
    facingTop(cardLabel(scene, card, "TitleTop", {0, -470}, {700, 100}, LS::startMP_ButtonText, 60,
                        kit::kButtonFace));

    SceneObject& levels = scene.create("Levels", &card);
    centreRect(levels, {0, -80}, {600, 400});
    const auto& looks = levelLooks();
    for (std::size_t L = 0; L < looks.size(); ++L) {
        const int i = static_cast<int>(L);
        SceneObject& b = scene.create("Level" + std::to_string(i), &levels);
        centreRect(b, {190.0f * static_cast<float>(i % 3 - 1), i < 3 ? -95.0f : 95.0f}, {150, 150});
        b.addComponent<UiImage>().picture = "level_button_two_player_" + std::to_string(i + 1) + ".svg";
        hello.levelButtons.emplace_back(b.addComponent<Button>());
    }
    // Over the buttons, so that its frame shows round the chosen one.
    SceneObject& selector = scene.create("Selector", &levels);
    hello.selector = centreRect(selector, {0, 0}, {170, 170});
    selector.addComponent<UiImage>().picture = "level_selector.svg";

    cardLabel(scene, card, "Title", {0, 270}, {700, 100}, LS::startMP_ButtonText, 60, kit::kButtonFace);
    kit::LabelledButton menu =
        kit::addTextButton(scene, card, "Menu", {-230, 450}, {340, 150}, 44, kit::kQuietButtonFace);
    menu.label->text = LS::menuButton;
    kit::LabelledButton confirm = kit::addTextButton(scene, card, "Confirm", {190, 450}, {460, 150}, 44);
    confirm.label->text = LS::confirm;
    Ref<HelloScript_MP> self = hello;
    confirm.button->addListener([self] {
        if (self) self->ConfirmData(false);
    });
    return {hello, menu.label, confirm.label, *menu.button};
}

// The end dialogue with its two restarts, its title for each player, and the cup over it.
void buildEndDialogue(Scene& scene, SceneObject& canvas, GameEnded_MP& end) {
    SceneObject& panel = kit::addPanel(scene, canvas, "EndDialogue", "dialogue.svg", {900, 670});
    SceneObject& card = *panel.find("Card");
    end.endGameDialogue = panel;
    facingTop(cardLabel(scene, card, "TitleTop", {0, -245}, {760, 130}, LS::gameEndedBoard, 46, kit::kButtonFace));
    Ref<GameEnded_MP> ended = end;
    auto restart = [&](const char* name, float y, const std::string& text, const char* id) {
        kit::LabelledButton b = kit::addTextButton(scene, card, name, {0, y}, {560, 150}, 40);
        b.label->text = text;
        const std::string which = id;
        b.button->addListener([ended, which] {
            if (ended) ended->GameEndedButtons(which);
        });
    };
    restart("Fast", -85, LS::replayMatch, "fast");
    restart("Levels", 85, LS::chooseLevel, "ls");
    // Two lines in Russian.
    cardLabel(scene, card, "Title", {0, 245}, {760, 130}, LS::gameEndedBoard, 46, kit::kButtonFace);

    SceneObject& cup = scene.create("Cup", &canvas);
    end.cup = centreRect(cup, {0, GameEnded_MP::kCupDistance}, {300, 360});
    cup.addComponent<UiImage>().picture = "cup.svg";
}

// What the tools outside the game see of this match: the ball, the score by player, the "mp" block and the
// panels, the buttons a player taps to get on, and the four flippers with their touch quarters.
void fillTwoPlayerHooks(Scene& scene, const std::array<kit::Flipper, 4>& flippers,
                    const std::array<SceneObject*, 4>& quarters) {
    MatchHooks& hooks = scene.system<MatchHooks>();
    hooks.ball = [] { return MP_Script::ball.get(); };
    hooks.score = [] { return std::to_string(MP_Script::lostBalls[0]) + ":" + std::to_string(MP_Script::lostBalls[1]); };
    hooks.dump = [&scene](nlohmann::json& d) {
        nlohmann::json block = {{"lostBalls", MP_Script::lostBalls}, {"turboBall", MP_Script::turboBall}};
        nlohmann::json& panels = d["panels"];
        if (auto* mp = scene.findObjectOfType<MP_Script>(); mp && mp->clickToContinueButton)
            panels["continue"] = mp->clickToContinueButton->isActiveAndEnabled();
        if (auto* hello = scene.findObjectOfType<HelloScript_MP>()) {
            block["level"] = hello->levelID;
            panels["preMatch"] = showing(hello->HelloCanvas);
        }
        if (auto* end = scene.findObjectOfType<GameEnded_MP>()) {
            panels["endDialogue"] = showing(end->endGameDialogue);
            if (end->cup)
                block["cup"] = {{"shown", end->cup->object().activeInHierarchy()},
                                {"x", end->cup->anchoredPosition.x},
                                {"y", end->cup->anchoredPosition.y},
                                {"rot", end->cup->object().transform().eulerAngles().z}};
        }
        nlohmann::json dummies = nlohmann::json::array();
        for (MP_DummyScript* dummy : scene.findObjectsOfType<MP_DummyScript>())
            dummies.push_back({{"name", dummy->object().name},
                               {"rotX", dummy->object().transform().localEulerAngles().x},
                               {"fallen", dummy->fallen}});
        block["dummies"] = dummies;
        d["mp"] = block;
    };
    hooks.buttonToTap = [&scene]() -> SceneObject* {
        if (auto* hello = scene.findObjectOfType<HelloScript_MP>(); hello && showing(hello->HelloCanvas))
            return scene.find(kTwoPlayerConfirmPath);
        if (auto* end = scene.findObjectOfType<GameEnded_MP>(); end && showing(end->endGameDialogue))
            return scene.find(kTwoPlayerFastRestartPath);
        auto* mp = scene.findObjectOfType<MP_Script>();
        Button* button = mp ? mp->clickToContinueButton.get() : nullptr;
        return button && button->isActiveAndEnabled() ? &button->object() : nullptr;
    };
    hooks.flippers.clear();
    for (std::size_t i = 0; i < flippers.size(); ++i)
        hooks.flippers.push_back({flippers[i].hinge, flippers[i].bladeSign, *quarters[i]});
}

}  // namespace

void buildTwoPlayerScene(Scene& scene) {
    applyMatchLayerMatrix(scene.system<PhysicsScene>());
    LS::LangSwitch();
    const auto& looks = levelLooks();

    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    SpriteRenderer& pitch =
        addSprite(scene.create("Pitch"), looks[0].twoPlayerPitch, {11.25f, 20}, kit::order::kBackdrop);
    SceneObject& level = scene.create("Level");
    kit::buildWalls(scene, kit::EndWall::Drain, kit::EndWall::Drain);

    // The controller first: its start freezes the scene before anything else starts.
    SceneObject& match = scene.create("Match");
    auto& mp = match.addComponent<MP_Script>();
    mp.ballTemplate = kit::buildBallTemplate();
    mp.whistle = addSound(match, kKickOffWhistle);
    mp.turboSound = addSound(scene.create("TurboSound"), kMpTurboSound);
    SceneObject& flipperSounds = scene.create("FlipperSounds");
    for (const std::string& clip : kMpFlipperSounds) addSound(flipperSounds, clip);
    mp.flipperSounds = flipperSounds;

    // Player 0's left and right, then player 1's, left and right as the screen shows them.
    const kit::FlipperPair bottom = kit::buildFlipperPair(scene, End::Bottom);
    const kit::FlipperPair top = kit::buildFlipperPair(scene, End::Top);
    const std::array<kit::Flipper, 4> flippers{bottom.left, bottom.right, top.left, top.right};
    for (const kit::Flipper& f : flippers) mp.flippers.emplace_back(f.hinge);

    // Two spawn points in each half, so that neither player always receives the ball.
    int spawnNumber = 0;
    for (End end : {End::Bottom, End::Top})
        for (float side : {-1.0f, 1.0f}) {
            const std::string n = std::to_string(++spawnNumber);
            kit::SpawnPoint spawn = kit::buildSpawnPoint(scene, "Spawn" + n, "SpawnLight" + n, end,
                                                         {side * kit::kSpawnPosition.x, kit::kSpawnPosition.y});
            mp.spawnPositions.emplace_back(spawn.point);
            mp.spawnLights.emplace_back(spawn.light);
        }
    for (End end : {End::Bottom, End::Top}) {
        const std::string suffix = end == End::Bottom ? "" : "Top";
        kit::TurboLights turbo =
            kit::buildTurboLights(scene, end, "TurboLightLeft" + suffix, "TurboLightRight" + suffix);
        mp.turboIndicators.emplace_back(turbo.left);
        mp.turboIndicators.emplace_back(turbo.right);
    }
    mp.bottomLights = {kit::buildDrainLight(scene, "GoalLight0", End::Bottom),
                       kit::buildDrainLight(scene, "GoalLightTop", End::Top)};

    // The goals: each drain behind a pair of flippers, with its net drawn in the drain. The one at player 0's
    // end carries "0" in its name: a ball in it is player 1's point.
    std::array<GoalTrigger_MP*, 2> goals{};
    for (End end : {End::Bottom, End::Top}) {
        const bool atBottom = end == End::Bottom;
        SceneObject& net = scene.create(atBottom ? "GoalNet0" : "GoalNetTop");
        net.transform().setLocalPosition(kit::atEnd(end, {0, -9.6f}));
        if (!atBottom) net.transform().setRotationZ(180);
        addSprite(net, "goal_drain.svg", {5.0f, 0.8f}, kit::order::kGoal);
        SceneObject& zone = kit::buildDrainZone(scene, atBottom ? "Goal0" : "GoalTop", end);
        addSound(zone, kGoalCheers[0]);
        auto& goal = zone.addComponent<GoalTrigger_MP>();
        goal.goalSounds = kGoalCheers;
        goal.mp = mp;
        goal.bottomLight = mp.bottomLights[atBottom ? 0 : 1];
        goals[atBottom ? 0 : 1] = &goal;
    }

    SceneObject& matchEnd = scene.create("MatchEnd");
    auto& end = matchEnd.addComponent<GameEnded_MP>();
    end.threeWhistles = addSound(matchEnd, kFinalWhistleSound);
    for (GoalTrigger_MP* goal : goals) goal->gameEndMP = end;

    const Dummy lower = buildDummy(scene, false);
    const Dummy upper = buildDummy(scene, true);
    kit::buildCoach(scene, kTwoPlayerCoachAt);

    // The pre-match dialogue's set-up: the level rows, the props, the music and the ambient loop, which wait
    // for the confirm.
    SceneObject& flow = scene.create("MatchFlow");
    auto& hello = flow.addComponent<HelloScript_MP>();
    hello.bgSprite = pitch;
    hello.ballTemplate = mp.ballTemplate;
    hello.dummies = {lower.sprite, upper.sprite};
    hello.level = level;
    fillTwoPlayerLevelTables(hello);
    AudioSource& music = addSound(camera, looks[0].music, true);
    hello.musicSource = music;
    hello.loopSoundSource = addSound(scene.create("Ambience"), looks[0].twoPlayerAmbience, true);
    mp.helloMP = hello;
    end.helloMP = hello;
    for (GoalTrigger_MP* goal : goals) goal->helloMP = hello;

    // The UI, bottom to top: the touch quarters, the lives and names, the continue button, the dialogues,
    // the cup and the pause menu.
    SceneObject& canvas = scene.create("Canvas");
    kit::stretchRect(canvas);
    const char* quarterNames[] = {"TouchLeft", "TouchRight", "TouchTopLeft", "TouchTopRight"};
    const Key keys[] = {Key::FlipperLeft, Key::FlipperRight, Key::P2FlipperLeft, Key::P2FlipperRight};
    std::array<SceneObject*, 4> quarters{};
    for (std::size_t i = 0; i < flippers.size(); ++i) {
        const End end = i < 2 ? End::Bottom : End::Top;
        const bool left = i % 2 == 0;
        const bool upIsPlus = flippers[i].liftSign > 0;
        const int id = static_cast<int>(i);
        quarters[i] = &kit::addTouchRegion(scene, canvas, quarterNames[i], kit::screenQuarter(end, left), {}, {});
        bindFlipperControl(mp, *quarters[i]->getComponent<PointerRegion>(), id, upIsPlus);
        Ref<MP_Script> controller = mp;
        auto swing = [controller, id](bool plus) {
            if (!controller) return;
            if (plus)
                controller->MP_Flipper_Plus(id);
            else
                controller->MP_Flipper_Minus(id);
        };
        kit::addFlipperKey(scene, canvas, std::string("Key") + (quarterNames[i] + 5), keys[i],
                           [swing, upIsPlus] { swing(upIsPlus); }, [swing, upIsPlus] { swing(!upIsPlus); });
    }
    for (int player = 0; player < 2; ++player) {
        SceneObject& plate =
            cornerObject(scene, canvas, player == 0 ? "Lives0" : "LivesTop", player, kPlateCentre, kPlateSize);
        plate.addComponent<UiImage>().color = kPlateColor;
        SceneObject& name = scene.create("Name", &plate);
        centreRect(name, {0, -40}, {240, 56});
        TextLabel& label = kit::addLabel(name, 36);
        label.text = LS::player + std::to_string(player + 1);
        label.bold = true;
        label.wrap = false;
        // A goal at a player's end takes one of that player's lives.
        for (int i = 0; i < 3; ++i) goals[static_cast<std::size_t>(player)]->lifes.emplace_back(addLifeIcon(scene, plate, i));
    }

    SceneObject& button = scene.create("ContinueButton", &canvas);
    centreRect(button, {0, 0}, {360, 360});
    button.addComponent<UiImage>().picture = "continue_button.svg";
    mp.clickToContinueButton = button.addComponent<Button>();

    PreMatch preMatch = buildPreMatchDialogue(scene, canvas, hello);
    buildEndDialogue(scene, canvas, end);

    PauseMenuScript& menu = buildPauseMenu(scene, canvas, button);
    Ref<PauseMenuScript> pms = menu;
    music.object().tag = "music";
    menu.helloScript_mp = hello;
    menu.helloCanvas = hello.HelloCanvas;
    menu.helloBack = preMatch.menuLabel;
    menu.helloConfirmButtonText = preMatch.confirmLabel;
    hello.pms = menu;
    end.pms = menu;
    preMatch.menu.addListener([pms] {
        if (pms) pms->PauseMenuDialogueEnable();
    });
    fillTwoPlayerHooks(scene, flippers, quarters);
}

kit::SceneClips twoPlayerClips() {
    kit::SceneClips clips;
    clips.first = kMpFlipperSounds;
    clips.first.push_back(kKickOffWhistle);
    clips.later = {kMpTurboSound, kFinalWhistleSound};
    for (const auto* list : {&kGoalCheers, &kDummySounds, &kit::kCoachVoices})
        clips.later.insert(clips.later.end(), list->begin(), list->end());
    // Every level's music and ambience: the pre-match dialogue dresses the scene for any of them.
    for (const LevelLook& look : levelLooks()) {
        clips.later.emplace_back(look.music);
        if (*look.twoPlayerAmbience) clips.later.emplace_back(look.twoPlayerAmbience);
    }
    for (int level = 0; level < progress::kLevelCount; ++level)
        for (const std::string& clip : kit::hazardClips(level)) clips.later.push_back(clip);
    return clips;
}

void registerTwoPlayerScene() {
    engine().registerScene(kTwoPlayerScene, {"TwoPlayer", buildTwoPlayerScene, [] { twoPlayerClips().prepare(); }});
}

}  // namespace korvalo
