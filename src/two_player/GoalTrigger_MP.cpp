#include "two_player/GoalTrigger_MP.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "two_player/GameEnded_MP.h"
#include "two_player/HelloScript_MP.h"
#include "two_player/MP_Script.h"

namespace korvalo {
namespace {

void takeLife(const std::vector<Ref<Animation>>& lifes, int icon) {
    if (icon >= 0 && icon < static_cast<int>(lifes.size()) && lifes[static_cast<std::size_t>(icon)])
        lifes[static_cast<std::size_t>(icon)]->play();
}

}  // namespace

void GoalTrigger_MP::onStart() {
    playerId = object().name.find('0') != std::string::npos ? 1 : 0;
    goalSound = object().getComponent<AudioSource>();
    if (wired(bottomLight, "bottomLight")) bottomLight->visible = false;
}

void GoalTrigger_MP::onTriggerEnter(Collider& other) {
    // A ball already taken by a goal in this step counts once.
    if (other.object().destroyed()) return;
    if (wired(helloMP, "helloMP") && helloMP->loopSoundSource) helloMP->loopSoundSource->pause();
    const int scored = MP_Script::lostBalls[static_cast<std::size_t>(playerId)];
    if (scored > 1) {
        // The third point: the defender's last life goes and the match ends, without a cheer or a light.
        takeLife(lifes, 2 - scored);
        if (wired(gameEndMP, "gameEndMP")) gameEndMP->GameEND(playerId);
    } else {
        // Scores level before this point: the big cheer.
        const std::size_t cheer = MP_Script::lostBalls[0] == MP_Script::lostBalls[1]
                                      ? 2
                                      : static_cast<std::size_t>(engine().random().range(0, 2));
        if (wired(goalSound, "goalSound")) {
            if (cheer < goalSounds.size()) goalSound->clip = goalSounds[cheer];
            goalSound->pitch = engine().random().range(0.86f, 1.06f);
            goalSound->play();
        }
        takeLife(lifes, 2 - scored);
        MP_Script::lostBalls[static_cast<std::size_t>(playerId)] = scored + 1;
        engine().time().timeScale = 0;
        if (wired(mp, "mp") && mp->clickToContinueButton) mp->clickToContinueButton->object().setActive(true);
        if (wired(bottomLight, "bottomLight")) bottomLight->visible = true;
    }
    object().scene()->destroy(other.object());
}

}  // namespace korvalo
