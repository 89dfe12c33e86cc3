/*
 * Prepares a single-player match in two steps. onStart fills in the name and the lock icons, then
 * either shows the dialogue or, after a fast restart, goes straight to ConfirmData. ConfirmData
 * stores the choices if the player made them, then builds the caption, starts the clock and music,
 * and swaps the dialogue for the continue button.
 */
#include "opponents/HelloScript_SP.h"

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/LED_board.h"
#include "match/Timer_SP.h"
#include "menus/PauseMenuScript.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Scene.h"

namespace korvalo {
namespace {

void setContinueShown(const Ref<PauseMenuScript>& pms, bool shown) {
    if (pms && pms->clickToContinueButton) pms->clickToContinueButton->setActive(shown);
}

}  // namespace

void HelloScript_SP::onStart() {
    if (settings::has(settings::TeamName)) {
        const std::string stored = settings::get(settings::TeamName);
        if (wired(teamNameInputField, "teamNameInputField")) teamNameInputField->text = stored;
        if (wired(teamName, "teamName")) teamName->text = stored;
    } else {
        // Focused for typing at once; the field stays empty and shows its placeholder.
        if (wired(teamNameInputField, "teamNameInputField")) {
            // Ends any other field's editing first, so that two fields are not focused together.
            for (TextInput* other : object().scene()->findObjectsOfType<TextInput>())
                if (other != teamNameInputField.get() && other->focused) other->endEdit();
            teamNameInputField->focused = true;
        }
        // Once the key exists, later starts take the restoring branch above.
        settings::createIfAbsent(settings::TeamName);
    }
    CheckLocks();
    // Taken after CheckLocks, so the lock icons are right on either path.
    if (progress::takeFastRestart()) {
        ConfirmData(true);
        return;
    }
    if (wired(HelloCanvas, "HelloCanvas")) HelloCanvas->setActive(true);
    if (wired(pms, "pms")) setContinueShown(pms, false);
}

void HelloScript_SP::CheckLocks() {
    // Index 0 is level 1. Icons are hidden here but never shown again.
    for (std::size_t i = 0; i < locks.size(); ++i)
        if (locks[i] && progress::isLevelOpen(static_cast<int>(i) + 1)) locks[i]->setActive(false);
}

void HelloScript_SP::ConfirmData(bool fastRestart) {
    const std::string name = teamName ? teamName->text : std::string();
    if (!fastRestart) {
        settings::set(settings::TeamName, name);
        if (wired(timer, "timer") && timer->timerSlider) settings::set(settings::timerValue, timer->timerSlider->value());
        if (wired(ptcs, "ptcs") && ptcs->difSlider)
            settings::set(settings::dif, static_cast<std::int32_t>(ptcs->difSlider->value()));
    }
    opponentName = LS::teamNames[progress::currentLevel()];
    // "Lions" against "Tigers" gives "Lions -Tigers".
    teamNameTextForBoard = name + " -" + opponentName;
    if (wired(teamsNameBoard, "teamsNameBoard")) teamsNameBoard->text = teamNameTextForBoard;
    if (wired(HelloCanvas, "HelloCanvas")) HelloCanvas->setActive(false);
    LS::LangSwitch();
    if (wired(timer, "timer")) timer->SetTime();
    if (wired(ptcs, "ptcs")) {
        // The ambient loop stands ready and silent until the ball is in play.
        if (ptcs->loopSoundSource) {
            ptcs->loopSoundSource->play();
            ptcs->loopSoundSource->pause();
        }
        if (ptcs->musicSource) ptcs->musicSource->play();
    }
    // Measured after the caption is set, because the preferred width depends on the text.
    if (wired(teamsNameBoard, "teamsNameBoard")) LED_board::width = teamsNameBoard->preferredWidth();
    if (wired(pms, "pms")) setContinueShown(pms, true);
}

}  // namespace korvalo
