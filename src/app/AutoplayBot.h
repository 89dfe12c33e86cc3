#pragma once
// A bot that plays the single-player match: it works the flippers through the match controller's touch
// handler when the ball comes down onto a flipper, and taps the continue button whenever it shows, so that a
// run plays whole matches unattended (demos, soak tests, balancing). In the main menu it closes what is open
// and presses the single-player start button. The runner adds it with --autoplay.

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace korvalo {

class SP_Script;

class AutoplayBot : public Component {
    K_COMPONENT(AutoplayBot)
    int holdFrames = 12;     // how long a flipper stays up after a flick
    int restFrames = 8;      // how long it stays down before the next flick
    int continueDelay = 20;  // frames the continue button shows before the bot taps it
    int menuDelay = 30;      // frames the main menu shows before the bot acts on it
    // Where on a flipper the ball is struck, in units from the hinge towards the tip: nearer the hinge sends
    // the ball up the middle, nearer the tip across the pitch.
    float strikeFrom = 0.55f;
    float strikeTo = 1.6f;

    int flicks() const { return flicks_; }
    int continues() const { return continues_; }

    void onFrame() override;

  private:
    // The main menu part: true while the bot is in the main menu, which it passes to the match.
    bool passMainMenu();
    struct Side {
        int heldFor = -1;    // frames the flipper has been up; -1 while down
        int downFor = 1000;  // frames since it came down
    };
    void work(SP_Script& sp, Side& side, bool left);
    Ref<SP_Script> sp_;
    Side left_, right_;
    int continueShownFor_ = 0;
    int menuShownFor_ = 0;
    bool startPressed_ = false;
    int flicks_ = 0;
    int continues_ = 0;
};

}  // namespace korvalo
