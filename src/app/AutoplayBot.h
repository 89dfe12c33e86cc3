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
// as a new player does: it notices a ball coming down close over a flipper, presses that flipper a moment
// later (a human's reaction time, a little different each time), holds it up a while and lets go, and does not
// flip again until the ball has gone away or a rest has passed (about 20 flips a minute). The balancing report
// plays NearBall.

#include <cstdint>
#include <random>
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
    // NearBall: how far in front of the blade a falling ball catches the player's eye, units; the reaction
    // time from then to the press and the time the flipper stays up, frames (drawn evenly between the two
    // bounds for each flip); and the rest after a flip before a ball still near sets it off again.
    float nearReach = 1.0f;
    int reactionFrames[2] = {4, 10};
    int nearHoldFrames[2] = {14, 24};
    int nearRestFrames = 40;
    // Seeds the NearBall player's reactions, so that a run with the same seed plays the same match; the bot
    // keeps a generator of its own and never shifts the game's draws.
    std::uint32_t seed = 1;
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
        // NearBall only.
        int holdFor = 0;        // frames this flip stays up
        int noticedFor = -1;    // frames since the player saw the ball coming; -1 while not
        int reaction = 0;       // frames from noticing to pressing, this time
        bool away = true;       // the ball has left the flipper since its last flip
    };
    // Where the ball is seen from a flipper's hinge in its resting frame, units: `u` along the blade towards
    // the tip, `w` in front of it; `towardsCentre` its speed away from the flipper's end of the pitch (negative
    // while it comes down), units per second.
    struct BallView {
        float u = 0, w = 0;
        float towardsCentre = 0;
    };
    static BallView viewFrom(const BotFlipper& flipper, RigidBody& ball);
    void press(Side& side, int finger);
    void workNearBall(RigidBody* ball, const BotFlipper& flipper, Side& side, int finger);
    // A whole number of frames from bounds[0] to bounds[1], both included, from the bot's own generator.
    int draw(const int (&bounds)[2]);
    std::minstd_rand random_;
    bool seeded_ = false;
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
