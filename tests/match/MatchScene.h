#pragma once
// The real single-player scene in a headless engine, with the class-wide match state reset, and short ways to
// the objects that the match tests look at.

#include <gtest/gtest.h>

#include <functional>

#include "match/LED_board.h"
#include "match/SP_Script.h"
#include "match/Timer_SP.h"
#include "match/Shoot_n_Hit_trigger.h"
#include "menus/PauseMenuScript.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/PlayerMoveScript.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiInput.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/kit/MatchPanels.h"
#include "support/HeadlessEngine.h"
#include "support/SceneInput.h"
#include "support/TempSettings.h"

namespace korvalo::test {

inline void resetMatchStatics() {
    SP_Script::ball = nullptr;
    SP_Script::turboBall = false;
    SP_Script::opponentsScore = 0;
    SP_Script::playerScore = 0;
    SP_Script::aimingHelpValue = 0;
    PlayerMoveScript::ball = nullptr;
    PlayerMoveScript::PlType_MoveForce_multplr = 1;
    PlayerMoveScript::PlType_Random_multplr = 1;
    Shoot_n_Hit_trigger::opponentMaxShootPower = 0;
    Shoot_n_Hit_trigger::speedDecrase = 1.2f;
    Shoot_n_Hit_trigger::impulseShootEnableBool = false;
    PauseMenuScript::gamePlayTimeScaleValue = 1;
    PauseMenuScript::difLevel = 1;
    PlayerMoveScript::playerType = 0;
    Player_Type_Control_Script::effectsAllowed = true;
    LED_board::width = 0;
    HelloScript_SP::teamNameTextForBoard.clear();
}

class MatchScene {
  public:
    // `before` runs on a fresh settings store before the scene is built (stored level, difficulty...).
    // With PreMatch::Confirm the player confirms the pre-match dialogue as it stands, and the continue button
    // waits for the kick-off.
    enum class PreMatch { Confirm, Leave };
    explicit MatchScene(const std::function<void()>& before = {}, PreMatch preMatch = PreMatch::Confirm) {
        resetMatchStatics();
        if (before) before();
        scene = &engine.load(buildSinglePlayerScene, 2);
        engine.frames(1, 0.0);  // a frame of no time: every start hook has run, nothing has moved
        sp = scene->find("Match")->getComponent<SP_Script>();
        // Hidden behind the pre-match dialogue, where a look-up by path would not find it.
        continueButton = sp->clickToContinueButton.get();
        if (preMatch == PreMatch::Confirm)
            if (Button* confirm = on<Button>(kPreMatchConfirmPath)) confirm->click();
    }
    ~MatchScene() { resetMatchStatics(); }

    // A tap on the continue button, as the player gives it.
    void tapContinue() { continueButton->click(); }
    // Kick-off, then the ball put at `at` with `velocity`.
    RigidBody& kickOffWithBallAt(Vec2 at, Vec2 velocity = {}) {
        tapContinue();
        RigidBody& ball = *SP_Script::ball;
        ball.setPosition(at);
        ball.setVelocity(velocity);
        return ball;
    }
    // A click on the one shown button whose label reads `text`, as a player reads it.
    void clickText(const std::string& text) {
        auto buttons = buttonsWithText(*scene, text);
        ASSERT_EQ(buttons.size(), 1u) << text;
        buttons[0]->getComponent<Button>()->click();
    }
    // From now on queued presses, keys and text reach the scene every frame, as in the game.
    static void dispatchQueuedInput() { test::dispatchQueuedInput(); }
    // Long stretches of play that are not about the match's end: the clock stops where it stands.
    void stopClock() {
        if (auto* timer = on<Timer_SP>("MatchFlow")) timer->gameStarted = false;
    }
    template <class T>
    T* on(const std::string& path) const {
        SceneObject* o = scene->find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Frames until `done` holds, at most `limit`; whether it held.
    template <class F>
    bool runUntil(F done, int limit) {
        return runFramesUntil(engine, done, limit);
    }

    TempSettings settings;
    HeadlessEngine engine;
    Scene* scene = nullptr;
    SP_Script* sp = nullptr;
    Button* continueButton = nullptr;
};

}  // namespace korvalo::test
