#include "two_player/GameEnded_MP.h"

#include "game/Progress.h"
#include "menus/PauseMenuScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "two_player/HelloScript_MP.h"

namespace korvalo {

void GameEnded_MP::onStart() {
    if (wired(cup, "cup")) cup->object().setActive(false);
    progress::markFromGame();
}

void GameEnded_MP::GameEND(int whoWin) {
    engine().time().timeScale = 0;
    if (wired(helloMP, "helloMP") && helloMP->loopSoundSource) helloMP->loopSoundSource->stop();
    if (wired(endGameDialogue, "endGameDialogue")) endGameDialogue->setActive(true);
    if (wired(pms, "pms") && pms->clickToContinueButton) pms->clickToContinueButton->setActive(false);
    if (wired(threeWhistles, "threeWhistles")) threeWhistles->play();
    if (!wired(cup, "cup")) return;
    // Player 1 sits at the top edge, where the canvas's y is smallest; the cup turns about the axis into
    // the screen to face them.
    const bool top = whoWin != 0;
    cup->anchoredPosition = {0, top ? -kCupDistance : kCupDistance};
    Transform& turn = cup->object().transform();
    const Vec3 angles = turn.eulerAngles();
    turn.setEulerAngles({angles.x, angles.y, top ? 180.0f : 0.0f});
    cup->object().setActive(true);
}

void GameEnded_MP::GameEndedButtons(const std::string& id) {
    if (id == "fast") progress::requestFastRestart();
    engine().loadScene(object().scene()->buildIndex());
}

}  // namespace korvalo
