#pragma once
// A bot that plays matches like a player: it presses the touch region of a flipper when the ball comes down
// onto that flipper, and taps the pre-match dialogue's confirm, the continue button and the end dialogue's
// restart whenever they show, so that a run plays match after match unattended (demos, soak tests,
// balancing); a pause menu that opened by itself (the window lost focus) it closes with the back key. It
// presses through the input queue, as a finger would, so a recording of a bot run replays it. In the main
// menu it closes what is open with the back key and taps "1  PLAYER", unless a start is already under way
// (a script that drives the menus pressed one). The runner adds it with --autoplay.
// What it works in a match (the ball, the buttons, the flippers and their regions) comes from the scene's
// MatchHooks, so it plays any match scene that fills them, with one finger per flipper.
//
// Two styles: Strike waits for the ball on the blade's striking stretch and flicks it there; NearBall plays
// as a new player does, flipping whenever the ball comes near the flipper, early or late, and holding the
// flipper up a while (about 18 flips a minute). The balancing report plays NearBall.

#include <vector>

#include "game/MatchHooks.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace korvalo {

class AutoplayBot : public Component {
    K_COMPONENT(AutoplayBot)
    enum class Style { Strike, NearBall };
    Style style = Style::Strike;
    int holdFrames = 12;     // how long a flipper stays up after a flick
    int restFrames = 8;      // how long it stays down before the next flick
    int continueDelay = 20;  // frames a button shows before the bot taps it
    int menuDelay = 30;      // frames the main menu shows before the bot acts on it
    // Where on a flipper the ball is struck, in units from the hinge towards the tip: nearer the hinge sends
    // the ball up the middle, nearer the tip across the pitch.
    float strikeFrom = 0.55f;
    float strikeTo = 1.6f;
    // NearBall: how far in front of the blade a falling ball sets the flipper off, units; and how long the
    // flipper stays up and then down.
    float nearReach = 2.2f;
    int nearHoldFrames = 24;
    int nearRestFrames = 40;
    // Pointer numbers: 3 taps the buttons; the flippers' fingers are 1 and 2, then 4, 5 and on.
    static constexpr int kTapFinger = 3;
    static constexpr int fingerOf(int flipper) { return flipper < 2 ? flipper + 1 : flipper + 2; }

    int flicks() const { return flicks_; }
    // Buttons tapped: confirms, continues and restarts.
    int taps() const { return taps_; }

    void onFrame() override;

  private:
    struct Side {
        int heldFor = -1;    // frames the flipper has been up; -1 while down
        int downFor = 1000;  // frames since it came down
        bool found = false;  // `point` lies on the touch region, clear of every button
        Vec2 point;          // where the finger presses, canvas units
    };
    void tapWhenDue(const MatchHooks& match);
    // True while the main menu runs: the bot gets past it as a player would.
    bool passMainMenu();
    // True while the match's pause menu, options panel or dialogue shows.
    bool closePauseMenu();
    void work(RigidBody* ball, const BotFlipper& flipper, Side& side, int finger);
    bool findPressPoint(Side& side, const BotFlipper& flipper);
    std::vector<Side> sides_;  // one per flipper of the match
    Ref<SceneObject> waitingFor_;  // the shown button the bot is about to tap
    int shownFor_ = 0;
    bool releaseTap_ = false;  // the tap's finger comes up this frame
    Vec2 tapAt_;
    int menuShownFor_ = 0;
    int pauseShownFor_ = 0;
    bool startPressed_ = false;
    int flicks_ = 0;
    int taps_ = 0;
};

}  // namespace korvalo
