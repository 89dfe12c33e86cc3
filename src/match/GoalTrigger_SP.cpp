/*
 * An entry starts a routine that does everything for the goal before its single wait; after the
 * wait it only clears the indicator.
 */
#include "match/GoalTrigger_SP.h"

#include "match/LED_board.h"
#include "match/SP_Script.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void GoalTrigger_SP::onStart() {
    goalColor = Color::rgba8(0, 255, 30, 80);
    goalSound = object().getComponent<AudioSource>();
}

void GoalTrigger_SP::onTriggerEnter(Collider& /*other*/) { startRoutine(goal()); }

Routine GoalTrigger_SP::goal() {
    if (wired(ledBoard, "ledBoard")) ledBoard->startRoutine(ledBoard->GoalText());
    if (wired(goalIndicator, "goalIndicator")) goalIndicator->color = goalColor;
    // Scores level before this goal counts: the big cheer.
    std::size_t cheer = SP_Script::opponentsScore == SP_Script::playerScore
                            ? 2
                            : static_cast<std::size_t>(engine().random().range(0, 2));
    // The ordinary draw gives 0 or 1; a list too short for the chosen index leaves the previous
    // clip in place.
    if (wired(goalSound, "goalSound") && cheer < goalSounds.size()) goalSound->clip = goalSounds[cheer];
    if (wired(nearMissSound, "nearMissSound")) nearMissSound->stop();
    if (wired(goalSound, "goalSound")) {
        goalSound->pitch = engine().random().range(0.86f, 1.06f);
        goalSound->play();
    }
    // Counted after the cheer is chosen: at 1:1 clip 2 is picked and the score becomes 2:1,
    // whereas counting first would compare 2 with 1.
    ++SP_Script::playerScore;
    co_await wait_game_seconds(2.5);
    if (wired(goalIndicator, "goalIndicator")) goalIndicator->color = Color::clear();
}

}  // namespace korvalo
