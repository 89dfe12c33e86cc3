/*
 * Closes a match in two stages. GameEND stores the result, fills the dialogue's texts from the
 * refreshed string table, stops time and sound and opens the dialogue. GameEndedButtons then
 * records the player's choice in the progress or settings data and reloads the scene, so the
 * choice must be stored before the load.
 */
#include "match/GameEnded_SP.h"

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/SP_Script.h"
#include "menus/PauseMenuScript.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace korvalo {

std::string endMessage(progress::MatchEndNews news) {
    switch (news) {
        case progress::MatchEndNews::NextLevelUnlocked:
            return LS::unlocked;
        case progress::MatchEndNews::TwoPlayerUnlocked:
            return LS::mpUNLOCKED_Message;
        case progress::MatchEndNews::None:
            break;
    }
    return "";
}

void GameEnded_SP::onStart() { progress::markFromGame(); }

void GameEnded_SP::GameEND() {
    // Comes first because the returned news decides both the message and whether the next-level
    // button shows.
    const auto news = progress::recordMatchEnd(SP_Script::playerScore, SP_Script::opponentsScore);
    // The texts below are copied out of LS, so the table has to hold the current language by now.
    LS::LangSwitch();
    if (wired(endGMsg, "endGMsg")) endGMsg->text = endMessage(news);
    if (wired(titleText, "titleText")) titleText->text = LS::gameEndedBoard;
    if (wired(replayText, "replayText")) replayText->text = LS::replayMatch;
    if (wired(chooseLevelText, "chooseLevelText")) chooseLevelText->text = LS::chooseLevel;
    if (wired(nextLevelText, "nextLevelText")) nextLevelText->text = LS::nextLevel;
    if (wired(nextLevelButton, "nextLevelButton")) nextLevelButton->setActive(news == progress::MatchEndNews::NextLevelUnlocked);
    engine().time().timeScale = 0;
    if (wired(ptcs, "ptcs")) {
        if (ptcs->loopSoundSource) ptcs->loopSoundSource->stop();
        if (ptcs->musicSource) ptcs->musicSource->stop();
    }
    if (SceneObject* indicator = object().scene()->find("goal_indicator"))
        if (auto* image = indicator->getComponent<UiImage>()) image->color = Color::clear();
    if (wired(endGameDialogue, "endGameDialogue")) endGameDialogue->setActive(true);
    if (wired(pms, "pms") && pms->clickToContinueButton) pms->clickToContinueButton->setActive(false);
}

void GameEnded_SP::GameEndedButtons(const std::string& id) {
    if (id == "fast") {
        progress::requestFastRestart();
    } else if (id == "next") {
        // The level after the one just won, which the win opened.
        const int next = progress::currentLevel() + 1;
        // After a match on level 3, "next" stores 4, but only if level 4 is open; otherwise the
        // reload stays on level 3.
        if (progress::isLevelOpen(next)) settings::set(settings::currentLevel, next);
    }
    // Loads this same scene again by its own index, whatever the id was.
    engine().loadScene(object().scene()->buildIndex());
}

}  // namespace korvalo
