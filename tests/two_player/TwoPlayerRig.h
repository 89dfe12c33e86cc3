#pragma once
// A small two-player pitch in a headless engine, built from the real platform types and wired the way the
// two-player scene wires its components: four flippers on hinges with a touch quarter and a key each, two
// spawn points with lamps, a goal zone at each end (the bottom one carries "0" in its name) with three life
// icons per player, two dummies, the pre-match dialogue with a row of level buttons, the end dialogue with
// the cup, and the pause menu. Start order: controller, goals, match end, dummies, pre-match dialogue, pause
// menu.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "menus/PauseMenuScript.h"
#include "opponents/PlayerMoveScript.h"
#include "platform/anim/Animation.h"
#include "platform/app/Input.h"
#include "platform/app/KeyBinding.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "scenes/kit/Builders.h"
#include "support/HeadlessEngine.h"
#include "support/SceneInput.h"
#include "support/TempSettings.h"
#include "two_player/GameEnded_MP.h"
#include "two_player/GoalTrigger_MP.h"
#include "two_player/HelloScript_MP.h"
#include "two_player/MP_DummyScript.h"
#include "two_player/MP_Script.h"

namespace korvalo::test {

inline void resetTwoPlayerStatics() {
    MP_Script::lostBalls = {0, 0};
    MP_Script::turboBall = false;
    MP_Script::ball = nullptr;
    HelloScript_MP::currentBallSprite.clear();
    HelloScript_MP::currentBallGlowTexture.clear();
    HelloScript_MP::effectsAllowed = true;
    PlayerMoveScript::ball = nullptr;
    PauseMenuScript::gamePlayTimeScaleValue = 1;
    PauseMenuScript::timeCheatBool = false;
}

class TwoPlayerRig {
  public:
    static constexpr int kLevels = 6;
    // Flippers in the order of MP_Script::flippers: player 0's left and right, then player 1's left and
    // right as the screen shows them.
    static constexpr std::array<Vec2, 4> kFlipperPivots{{{-2.5f, -8}, {2.5f, -8}, {-2.5f, 8}, {2.5f, 8}}};
    // Each flipper's touch quarter of the canvas (left, top) in canvas units, 540 x 960 each.
    static constexpr std::array<Vec2, 4> kQuarterCorners{{{0, 960}, {540, 960}, {0, 0}, {540, 0}}};

    // `before` runs on the fresh settings store before the scene is built; `adjust` may change the wiring
    // after the build and before the first frame's starts.
    explicit TwoPlayerRig(const std::function<void()>& before = {},
                          const std::function<void(TwoPlayerRig&)>& adjust = {}) {
        resetTwoPlayerStatics();
        setLogToStderr(false);
        clearLogRing();
        if (before) before();
        adjust_ = adjust;
        // A reload of the scene (the end buttons, the pause menu's restarts) builds it again.
        scene = &engine.load(
            [this](Scene& s) {
                build(s);
                if (adjust_) adjust_(*this);
            },
            kTwoPlayerScene);
        engine.frames(1, 0.0);  // every start hook has run, nothing has moved
    }
    ~TwoPlayerRig() {
        resetTwoPlayerStatics();
        input().clear();
        uiInput().reset();
        setLogToStderr(true);
    }

    // The pre-match dialogue confirmed as it stands, then the tap on the continue button.
    void confirm() { confirmButton->click(); }
    void tapContinue() { mp->clickToContinueButton->click(); }
    RigidBody& kickOffWithBallAt(Vec2 at, Vec2 velocity = {}) {
        if (hello->HelloCanvas->activeSelf()) confirm();
        tapContinue();
        RigidBody& ball = *MP_Script::ball;
        ball.setPosition(at);
        ball.setVelocity(velocity);
        return ball;
    }
    // From now on queued presses and keys reach the scene every frame, as in the game.
    static void dispatchQueuedInput() { test::dispatchQueuedInput(); }
    // A finger's tap on a button where it shows, in frames, as a player gives it (a reload it asks for
    // happens at the end of the second frame; the new scene starts in the frame after).
    void tapOnScreen(const Button& button) {
        dispatchQueuedInput();
        const Vec2 at = button.object().getComponent<UiRect>()->canvasRect().centre();
        input().queuePointer(0, at, true);
        engine.frames(1);
        input().queuePointer(0, at, false);
        engine.frames(1);
    }
    // Life icons still shown on a player's side.
    int livesShown(int player) const {
        int shown = 0;
        for (Animation* icon : lifeIcons[static_cast<std::size_t>(player)])
            shown += icon->object().getComponent<UiImage>()->visible;
        return shown;
    }

    TempSettings settings;
    HeadlessEngine engine;
    Scene* scene = nullptr;
    MP_Script* mp = nullptr;
    HelloScript_MP* hello = nullptr;
    GameEnded_MP* end = nullptr;
    PauseMenuScript* pause = nullptr;
    std::array<GoalTrigger_MP*, 2> goals{};    // [0] at player 0's end (bottom), [1] at player 1's (top)
    std::array<MP_DummyScript*, 2> dummies{};  // [0] lower, [1] upper
    std::array<std::vector<Animation*>, 2> lifeIcons;  // by the player who owns them
    std::array<PointerRegion*, 4> quarters{};
    Button* confirmButton = nullptr;
    std::array<Button*, 2> endButtons{};  // "fast", "ls"
    std::vector<TemplateRef> props;       // each level's props: one sound and one effect

  private:
    std::function<void(TwoPlayerRig&)> adjust_;

    static UiRect& rect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
        return kit::addRect(o, anchorMin, anchorMax, {0.5f, 0.5f}, position, size);
    }
    static SceneObject& sound(Scene& s, const std::string& name, SceneObject* parent,
                              const std::string& clip) {
        SceneObject& o = s.create(name, parent);
        o.addComponent<AudioSource>().clip = clip;
        return o;
    }
    static SpriteRenderer& lamp(Scene& s, const std::string& name, Vec2 at) {
        SceneObject& o = s.create(name);
        o.transform().setPosition({at.x, at.y, 0});
        auto& sprite = o.addComponent<SpriteRenderer>();
        sprite.picture = "lamp.svg";
        return sprite;
    }

    void build(Scene& s) {
        scene = &s;
        for (auto& icons : lifeIcons) icons.clear();
        props.clear();
        SceneObject& pitch = s.create("Pitch");
        auto& bg = pitch.addComponent<SpriteRenderer>();
        SceneObject& levelRoot = s.create("Level");

        SceneObject& matchObject = s.create("Match");
        mp = &matchObject.addComponent<MP_Script>();
        mp->whistle = sound(s, "Whistle", &matchObject, "whistle").getComponent<AudioSource>();
        mp->turboSound = sound(s, "Turbo", &matchObject, "turbo").getComponent<AudioSource>();
        SceneObject& flipperSounds = s.create("FlipperSounds", &matchObject);
        flipperSounds.addComponent<AudioSource>().clip = "flipper_up";
        flipperSounds.addComponent<AudioSource>().clip = "flipper_down";
        mp->flipperSounds = flipperSounds;

        auto ball = makeTemplate("Ball");
        SceneObject& root = ball->root();
        auto& body = root.addComponent<RigidBody>();
        body.bullet = true;
        root.addComponent<CircleCollider>().radius = 0.3f;
        root.addComponent<SpriteRenderer>().size = {0.6f, 0.6f};
        root.addComponent<ParticleEmitter>().playOnStart = false;
        root.setLayer(kBallLayer);
        mp->ballTemplate = ball;

        for (std::size_t i = 0; i < kFlipperPivots.size(); ++i) {
            const Vec2 pivot = kFlipperPivots[i];
            const bool left = pivot.x < 0, bottom = pivot.y < 0;
            SceneObject& flipper = s.create("Flipper" + std::to_string(i));
            flipper.transform().setPosition({pivot.x, pivot.y, 0});
            flipper.addComponent<RigidBody>().gravityScale = 0;
            flipper.addComponent<BoxCollider>().size = {2, 0.3f};
            auto& hinge = flipper.addComponent<HingeJoint>();
            hinge.anchor = {left ? -1.0f : 1.0f, 0};
            hinge.useMotor = true;
            hinge.useLimits = true;
            hinge.lowerAngle = -30;
            hinge.upperAngle = 30;
            mp->flippers.emplace_back(hinge);
            // Bottom-left and top-right swing up towards the middle under a positive speed.
            const bool upIsPlus = left == bottom;
            SceneObject& quarter = s.create("Quarter" + std::to_string(i));
            rect(quarter, {0, 0}, {0, 0}, kQuarterCorners[i] + Vec2{270, 480}, {540, 960});
            auto& region = quarter.addComponent<PointerRegion>();
            quarters[i] = &region;
            bindFlipperControl(*mp, region, static_cast<int>(i), upIsPlus);
            const Key keys[] = {Key::FlipperLeft, Key::FlipperRight, Key::P2FlipperLeft, Key::P2FlipperRight};
            auto& key = s.create("Key" + std::to_string(i)).addComponent<KeyBinding>();
            key.key = keys[i];
            Ref<MP_Script> controller = mp;
            const int id = static_cast<int>(i);
            key.onPress = [controller, id, upIsPlus] {
                if (controller) upIsPlus ? controller->MP_Flipper_Plus(id) : controller->MP_Flipper_Minus(id);
            };
            key.onRelease = [controller, id, upIsPlus] {
                if (controller) upIsPlus ? controller->MP_Flipper_Minus(id) : controller->MP_Flipper_Plus(id);
            };
        }

        for (int i = 0; i < 2; ++i) {
            SceneObject& spawn = s.create("Spawn" + std::to_string(i));
            spawn.transform().setPosition({i == 0 ? -3.0f : 3.0f, -1, 0});
            mp->spawnPositions.emplace_back(spawn);
            mp->spawnLights.emplace_back(
                lamp(s, "SpawnLight" + std::to_string(i), {i == 0 ? -3.5f : 3.5f, -1}));
            mp->turboIndicators.emplace_back(
                lamp(s, "TurboLight" + std::to_string(i), {i == 0 ? -4.0f : 4.0f, 0}));
            mp->bottomLights[static_cast<std::size_t>(i)] =
                lamp(s, "GoalLight" + std::to_string(i), {0, i == 0 ? -9.0f : 9.0f});
        }

        SceneObject& canvas = s.create("Canvas");
        rect(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        SceneObject& continueObject = s.create("ContinueButton", &canvas);
        rect(continueObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
        mp->clickToContinueButton = continueObject.addComponent<Button>();

        SceneObject& endObject = s.create("MatchEnd");
        end = &endObject.addComponent<GameEnded_MP>();
        end->threeWhistles =
            sound(s, "FinalWhistle", &endObject, "whistle_final").getComponent<AudioSource>();
        SceneObject& endDialogue = s.create("EndDialogue", &canvas);
        rect(endDialogue, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        endDialogue.setActive(false);
        end->endGameDialogue = endDialogue;
        const char* endIds[] = {"fast", "ls"};
        for (std::size_t i = 0; i < 2; ++i) {
            SceneObject& b = s.create(std::string("End_") + endIds[i], &endDialogue);
            rect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {i == 0 ? -200.0f : 200.0f, 0}, {300, 150});
            endButtons[i] = &b.addComponent<Button>();
            Ref<GameEnded_MP> ended = end;
            const std::string id = endIds[i];
            endButtons[i]->addListener([ended, id] {
                if (ended) ended->GameEndedButtons(id);
            });
        }
        SceneObject& cup = s.create("Cup", &endDialogue);
        end->cup = rect(cup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
        cup.addComponent<UiImage>().picture = "cup.svg";

        // Goals: the zone at player 0's end is where player 1 scores.
        for (int end0 = 0; end0 < 2; ++end0) {
            const bool bottom = end0 == 0;
            SceneObject& goal =
                kit::triggerBox(s, bottom ? "Goal0" : "GoalTop", {0, bottom ? -9.7f : 9.7f}, {4, 0.4f});
            goal.addComponent<AudioSource>();
            auto& trigger = goal.addComponent<GoalTrigger_MP>();
            trigger.goalSounds = {"cheer1", "cheer2", "cheer3"};
            trigger.mp = mp;
            trigger.gameEndMP = end;
            trigger.bottomLight = mp->bottomLights[static_cast<std::size_t>(end0)];
            // The defender's icons, along their own edge of the screen.
            for (int i = 0; i < 3; ++i) {
                SceneObject& icon = s.create("Life" + std::to_string(end0) + std::to_string(i), &canvas);
                rect(icon, {0, bottom ? 1.0f : 0.0f}, {0, bottom ? 1.0f : 0.0f},
                     {60.0f + 90 * i, bottom ? -60.0f : 60.0f}, {80, 80});
                icon.addComponent<UiImage>().picture = "life.svg";
                auto& off = icon.addComponent<Animation>();
                off.clips.push_back(
                    {"off", 0.25f, false, {{"", AnimProperty::Visible, {{0, 1}, {0.2f, 0}}}}});
                off.defaultClip = "off";
                off.unscaledTime = true;  // the match freezes as the icon goes
                trigger.lifes.emplace_back(off);
                lifeIcons[static_cast<std::size_t>(end0)].push_back(&off);
            }
            goals[static_cast<std::size_t>(end0)] = &trigger;
        }

        for (int upper = 0; upper < 2; ++upper) {
            SceneObject& d = kit::triggerBox(s, upper ? "DummyUpper" : "DummyLower",
                                             {0, upper ? 4.0f : -4.0f}, {1.2f, 0.4f});
            d.transform().setLocalEulerAngles({upper ? -75.0f : 75.0f, 0, 0});
            d.addComponent<SpriteRenderer>().picture = "dummy.svg";
            auto& dummy = d.addComponent<MP_DummyScript>();
            dummy.audioSource = d.addComponent<AudioSource>();
            dummy.dummySounds = {"dummy_fall1", "dummy_fall2", "dummy_up"};
            dummy.isUpper = upper == 1;
            dummies[static_cast<std::size_t>(upper)] = &dummy;
        }

        SceneObject& helloObject = s.create("Hello");
        hello = &helloObject.addComponent<HelloScript_MP>();
        SceneObject& dialogue = s.create("HelloCanvas", &canvas);
        rect(dialogue, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        hello->HelloCanvas = dialogue;
        SceneObject& row = s.create("Levels", &dialogue);
        rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 200});
        SceneObject& selector = s.create("Selector", &row);
        hello->selector = rect(selector, {0, 0.5f}, {0, 0.5f}, {0, 0}, {170, 170});
        for (int L = 0; L < kLevels; ++L) {
            SceneObject& b = s.create("Level" + std::to_string(L), &row);
            rect(b, {0, 0.5f}, {0, 0.5f}, {90.0f + 180 * L, 0}, {160, 160});
            hello->levelButtons.emplace_back(b.addComponent<Button>());
            hello->ballSprites.push_back("ball_" + std::to_string(L) + ".svg");
            hello->ballGlowTextures.push_back("glow_" + std::to_string(L) + ".svg");
            hello->bgSprites.push_back("pitch_" + std::to_string(L) + ".svg");
            hello->ballFlameGradients.push_back({{0, Color{1, 0.1f * L, 0, 1}}, {1, Color{1, 1, 1, 0}}});
            hello->ballGlowEmissionSpeeds.push_back(20.0f + L);
            hello->dummyColors.push_back({static_cast<std::uint8_t>(40 * L), 128, 255, 255});
            // Level 2 plays no ambience.
            hello->loopSounds.push_back(L == 2 ? "" : "ambient_level" + std::to_string(L + 1));
            hello->musicClips.push_back("music_level" + std::to_string(L + 1));
            auto level = makeTemplate("Props" + std::to_string(L));
            SceneObject& prop = level->create("Prop");
            prop.addComponent<AudioSource>().clip = L % 2 ? "kick1" : "kick2";
            prop.addComponent<ParticleEmitter>().playOnStart = true;
            props.push_back(level);
            hello->levelSpesificObjects.push_back(level);
        }
        SceneObject& confirmObject = s.create("Confirm", &dialogue);
        rect(confirmObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 400}, {400, 150});
        confirmButton = &confirmObject.addComponent<Button>();
        Ref<HelloScript_MP> helloRef = hello;
        confirmButton->addListener([helloRef] {
            if (helloRef) helloRef->ConfirmData(false);
        });
        hello->bgSprite = bg;
        hello->ballTemplate = ball;
        hello->dummies = {dummies[0]->object().getComponent<SpriteRenderer>(),
                          dummies[1]->object().getComponent<SpriteRenderer>()};
        hello->level = levelRoot;
        SceneObject& loop = sound(s, "Ambience", &helloObject, "");
        loop.getComponent<AudioSource>()->loop = true;
        hello->loopSoundSource = loop.getComponent<AudioSource>();
        SceneObject& music = sound(s, "Music", &helloObject, "");
        music.tag = "music";
        music.getComponent<AudioSource>()->loop = true;
        hello->musicSource = music.getComponent<AudioSource>();

        SceneObject& menuObject = s.create("Menu");
        pause = &menuObject.addComponent<PauseMenuScript>();
        for (const char* name : {"PauseMenu", "OptionsMenu", "Dialogue"}) {
            SceneObject& panel = s.create(name, &canvas);
            rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
            panel.setActive(false);
            if (std::string(name) == "PauseMenu") pause->PauseMenu = panel;
            if (std::string(name) == "OptionsMenu") pause->OptionsMenu = panel;
            if (std::string(name) == "Dialogue") pause->Dialogue = panel;
        }
        SceneObject& yes = s.create("Yes", pause->Dialogue.get());
        rect(yes, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 150});
        pause->yesButton = yes.addComponent<Button>();
        SceneObject& slider = s.create("SoundSlider", pause->OptionsMenu.get());
        rect(slider, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80});
        auto& soundSlider = slider.addComponent<Slider>();
        soundSlider.maxValue = 10;
        soundSlider.wholeNumbers = true;
        pause->soundVolumeSlider = soundSlider;
        pause->clickToContinueButton = continueObject;
        pause->helloCanvas = dialogue;
        pause->helloScript_mp = hello;

        mp->helloMP = hello;
        hello->pms = pause;
        end->helloMP = hello;
        end->pms = pause;
        for (GoalTrigger_MP* goal : goals) goal->helloMP = hello;
    }
};

}  // namespace korvalo::test
