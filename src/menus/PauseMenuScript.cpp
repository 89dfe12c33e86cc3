/*
 * Drives a match scene's menu through the engine's time scale, the visible panels and the stored
 * settings. The start-up order matters: SetLanguage and the pause code test sceneIndex, and the
 * volume code walks soundsources, so both are filled first. Opening the pause menu freezes time
 * and pauses the sounds, while closing it hides the panel and may offer the continue button, with
 * time still frozen. Whether a menu is open is read from the panels themselves, and the menu key
 * and the pause button share one test for it.
 */
#include "menus/PauseMenuScript.h"

#include <charconv>

#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "menus/DEBUG_TOOLS.h"
#include "menus/PanelHelpers.h"
#include "menus/QuitGame.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/view/PhysicsOverlay.h"
#include "two_player/HelloScript_MP.h"

namespace korvalo {
namespace {

constexpr const char* kYes = "yes";
const Color kFpsButtonOff{0.5f, 0.5f, 0.5f, 1};

using panels::setText;
using panels::show;
using panels::shown;

template <class T>
void showObjectOf(const Ref<T>& component, bool visible) {
    // Switches the whole object, not just the component, so anything else on that object goes with
    // it.
    if (component) component->object().setActive(visible);
}

// One of the four captions of a difficulty, at random; a difficulty outside the three reads as normal.
const std::string& randomDifficultyCaption(int difficulty) {
    const auto& row = LS::difText[static_cast<std::size_t>(difficulty >= 0 && difficulty <= 2 ? difficulty : 1)];
    return row[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(row.size())))];
}

// The shortest decimal text that reads back as `value`: 0.5, 1, 1.3.
std::string shortestDecimal(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    // 32 characters are ample for the shortest form of a float.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

void pauseSource(const Ref<AudioSource>& source) {
    if (source) source->pause();
}

}  // namespace

void PauseMenuScript::onStart() {
    Scene& scene = *object().scene();
    sceneIndex = scene.buildIndex();
    // The labels and panels every match scene wires: one that is missing stays blank or hidden, and says so
    // once here.
    for (const auto& [label, name] :
         {std::pair{&continuegame, "continuegame"}, {&backtomainmenu, "backtomainmenu"},
          {&exitButtonText, "exitButtonText"}, {&optionsback, "optionsback"}, {&helloBack, "helloBack"},
          {&helloConfirmButtonText, "helloConfirmButtonText"}, {&yes, "yes"}, {&no, "no"},
          {&dialogueText, "dialogueText"}})
        wired(*label, name);
    for (const auto& [panel, name] : {std::pair{&PauseMenu, "PauseMenu"}, {&OptionsMenu, "OptionsMenu"},
                                      {&Dialogue, "Dialogue"}, {&clickToContinueButton, "clickToContinueButton"}})
        wired(*panel, name);

    soundsources.clear();
    for (AudioSource* source : scene.findObjectsOfType<AudioSource>()) soundsources.emplace_back(source);
    // A match started without the main menu before it (a script, a test) plays at the default volume
    // rather than in silence.
    applyStoredSoundVolume();

    Player_Type_Control_Script::effectsAllowed = settings::getOrDefault(settings::effects) == "on";
    settings::createMatchSceneDefaults(sceneIndex == kSinglePlayerScene);
    SetLanguage();
    if (progress::takeOpenMenu()) AndroidBackButton();

    // Both values are static and outlive a scene load; without this reset a time override from the
    // last match would carry into the new one.
    gamePlayTimeScaleValue = 1;
    timeCheatBool = false;
    // dt has to be found before setUpDeveloperMode, which enables or disables it and hooks its
    // button to it.
    dt = object().getComponent<DEBUG_TOOLS>();
    if (wired(dt, "dt")) dt->fpsBool = false;
    setUpDeveloperMode();

    if (sceneIndex == kSinglePlayerScene) {
        if (wired(helloScript_sp, "helloScript_sp")) helloCanvas = helloScript_sp->HelloCanvas;
        const int stored = settings::get(settings::dif);
        // A hand-edited difficulty outside the three plays as normal.
        difLevel = stored >= 0 && stored <= 2 ? stored : settings::dif.byDefault;
        if (wired(ptcs, "ptcs") && ptcs->difSlider) {
            // Set without notifying, so restoring the stored difficulty does not count as a change
            // made by the player.
            ptcs->difSlider->setValueWithoutNotify(static_cast<float>(difLevel));
            Ref<PauseMenuScript> self = this;
            ptcs->difSlider->addListener([self](float value) {
                if (self) self->onDifficultyChanged(value);
            });
        }
        if (wired(ptcs, "ptcs")) {
            setText(ptcs->difText, randomDifficultyCaption(difLevel));
            ptcs->OpponentSwitch(progress::currentLevel());
            musicSourceDummy = ptcs->musicSource;
        }
    } else if (wired(helloScript_mp, "helloScript_mp")) {
        // Either branch has to choose the music source before its volume is set at the end of this
        // method.
        musicSourceDummy = helloScript_mp->musicSource;
        helloCanvas = helloScript_mp->HelloCanvas;
    }

    musicVolumeValue = settings::getOrDefault(settings::musicVolume);
    if (wired(musicVolumeSlider, "musicVolumeSlider")) musicVolumeSlider->setValueWithoutNotify(musicVolumeValue);
    if (musicSourceDummy) musicSourceDummy->volume = musicVolumeValue / 10;
}

void PauseMenuScript::onFrame() {
    if (input().keyDown(Key::Back)) AndroidBackButton();
    if (input().keyDown(Key::Menu)) AndroidMenuButton();
    if (wired(pauseButton, "pauseButton")) {
        const bool useful = menuKeyOpensMenu();
        // Touches the object just when its state differs from the wanted one, not on each frame.
        if (pauseButton->activeSelf() != useful) pauseButton->setActive(useful);
    }
}

// The flag is ignored. The first call during play sets the time scale to 0, so a second call, as
// on the return to the game, finds time stopped and does nothing.
void PauseMenuScript::onAppPaused(bool /*paused*/) {
    if (engine().time().timeScale != 0) PauseMenuDialogueEnable();
}

// The slider's value v is the volume v / 10 of every sound source; the balance between them (the ambience under
// the kicks) lies in the clips themselves.
void PauseMenuScript::applySoundVolume() {
    // A slider at 4 gives volume 0.4. Objects tagged "music" are left to the music slider. Other
    // objects have all their sources set, so an object with two listed sources is handled twice
    // with the same result.
    for (const Ref<AudioSource>& source : soundsources) {
        if (!source || source->object().tag == "music") continue;
        for (AudioSource* s : source->object().getComponents<AudioSource>()) s->volume = soundVolumeValue / 10;
    }
}

void PauseMenuScript::applyStoredSoundVolume() {
    soundVolumeValue = settings::getOrDefault(settings::soundVolume);
    if (wired(soundVolumeSlider, "soundVolumeSlider")) soundVolumeSlider->setValueWithoutNotify(soundVolumeValue);
    applySoundVolume();
}

void PauseMenuScript::AudioControl(const std::string& key) {
    if (key == "s" && soundVolumeSlider) {
        soundVolumeValue = soundVolumeSlider->value();
        applySoundVolume();
        settingsStore().setFloat(std::string(settings::soundVolume.name), soundVolumeValue);
    } else if (key == "m" && musicVolumeSlider) {
        musicVolumeValue = musicVolumeSlider->value();
        if (musicSourceDummy) musicSourceDummy->volume = musicVolumeValue / 10;
        settingsStore().setFloat(std::string(settings::musicVolume.name), musicVolumeValue);
    }
    settingsStore().save();
}

// Sources created since the scene started are missing from the old list, so it is gathered again
// before the sound slider can be moved.
void PauseMenuScript::OptionsDialogueEnable() {
    soundsources.clear();
    for (AudioSource* source : object().scene()->findObjectsOfType<AudioSource>())
        soundsources.emplace_back(source);
    show(OptionsMenu, true);
    SetLanguage();
}

void PauseMenuScript::DialogueEnable(const std::string& id) {
    show(Dialogue, true);
    // SetLanguage writes the main-menu question into dialogueText, so it must run before the
    // branches below put in their own question.
    SetLanguage();
    if (!wired(yesButton, "yesButton")) return;
    // Drops the action of an earlier opening. Otherwise opening "mm", dismissing it and then
    // confirming "exit" would run both actions.
    yesButton->removeAllListeners();
    if (id == "exit") {
        setText(dialogueText, LS::exitconfirm);
        yesButton->addListener(quitGame);
    } else if (id == "levelSelect" || id == "fast") {
        setText(dialogueText, LS::restartconfirm);
        // Copied into a bool because id is a reference and may be gone by the time the button is
        // clicked.
        const bool fast = id == "fast";
        yesButton->addListener([fast] {
            // The request is made before the load because HelloScript_SP::onStart takes it in the
            // reloaded scene and then skips the dialogue.
            if (fast) progress::requestFastRestart();
            engine().loadScene(sceneIndex);
        });
    } else if (id == "mm") {
        setText(dialogueText, LS::mmenuconfirm);
        yesButton->addListener([] {
            progress::markFromGame();
            engine().loadScene(kLoaderScene);
        });
    }
}

void PauseMenuScript::PauseMenuDialogueEnable() {
    show(PauseMenu, true);
    SetLanguage();
    // Freezing time also makes the last case of menuKeyOpensMenu false, so a menu key press cannot
    // open the menu a second time.
    engine().time().timeScale = 0;
    if (sceneIndex == kSinglePlayerScene && ptcs) {
        pauseSource(ptcs->loopSoundSource);
        pauseSource(ptcs->musicSource);
    } else {
        if (wired(helloScript_mp, "helloScript_mp")) pauseSource(helloScript_mp->loopSoundSource);
        pauseSource(musicSourceDummy);
    }
}

// Leaves the time scale at 0 and the sounds paused; it merely offers the continue button. While
// the pre-match dialogue is up, the button is not offered, since the match has not been confirmed
// yet.
void PauseMenuScript::ResumeGame() {
    show(PauseMenu, false);
    if (!shown(helloCanvas)) show(clickToContinueButton, true);
}

// Closes one layer per press, topmost first. With the confirmation over the options over the pause
// menu, three presses close the confirmation, close the options and then resume. With none of them
// shown, the press acts as the menu key.
void PauseMenuScript::AndroidBackButton() {
    if (shown(Dialogue)) {
        show(Dialogue, false);
    } else if (shown(OptionsMenu)) {
        show(OptionsMenu, false);
    } else if (shown(helloCanvas) && shown(PauseMenu)) {
        show(PauseMenu, false);
    } else if (shown(PauseMenu)) {
        ResumeGame();
    } else {
        AndroidMenuButton();
    }
}

// True in three cases: the pre-match dialogue without the pause menu, the continue button waiting,
// or time running. With time at 0 and neither the dialogue nor the button shown, the answer is
// false, and the pause button hides too.
bool PauseMenuScript::menuKeyOpensMenu() const {
    const bool preMatch = shown(helloCanvas);
    const bool paused = shown(PauseMenu);
    return (preMatch && !paused) || (shown(clickToContinueButton) && !preMatch && !paused) ||
           engine().time().timeScale > 0;
}

void PauseMenuScript::AndroidMenuButton() {
    if (menuKeyOpensMenu()) PauseMenuDialogueEnable();
}

void PauseMenuScript::SetLanguage() {
    // Must come first: the assignments below copy the LS texts of the chosen language into the
    // labels.
    LS::LangSwitch();
    setText(exitButtonText, LS::exitButtonText);
    setText(optionsback, LS::confirm);
    setText(helloBack, LS::menuButton);
    setText(yes, LS::yes);
    setText(no, LS::no);
    setText(dialogueText, LS::mmenuconfirm);
    setText(continuegame, LS::continuegame);
    setText(backtomainmenu, LS::mainmenu);
    setText(helloConfirmButtonText, LS::confirm);
    if (sceneIndex != kSinglePlayerScene) return;
    if (wired(teamNamePlaceHolder, "teamNamePlaceHolder")) teamNamePlaceHolder->placeholder = LS::teamnamebox;
    // Stops at the shorter of the two lists, so surplus labels keep their text and surplus names
    // go unused.
    for (std::size_t k = 0; k < teamnameButtonText.size() && k < LS::teamNames.size(); ++k)
        setText(teamnameButtonText[k], LS::teamNames[k]);
}

void PauseMenuScript::setUpDeveloperMode() {
    const bool developer = settings::get(settings::cheatsEnabled) == kYes;
    if (wired(dt, "dt")) dt->setEnabled(developer);
    // Developers see the trigger zones and colliders over the pitch.
    setPhysicsOverlay(developer);
    showObjectOf(cheatInfo, developer);
    showObjectOf(timeCheatSlider, developer);
    showObjectOf(fpsBoolButton, developer);
    showObjectOf(fpsButtonImage, developer);
    if (!developer) {
        // Hidden here alone: for developers this button keeps the state the scene gave it. The
        // return also leaves the developer controls without listeners.
        showObjectOf(timeCheatButton, false);
        return;
    }
    Ref<PauseMenuScript> self = this;
    if (wired(fpsBoolButton, "fpsBoolButton"))
        fpsBoolButton->addListener([self] {
            if (!self || !self->dt) return;
            self->dt->fpsBool = !self->dt->fpsBool;
            if (self->fpsButtonImage)
                self->fpsButtonImage->color = self->dt->fpsBool ? self->fpsButtonColor : kFpsButtonOff;
        });
    if (wired(timeCheatButton, "timeCheatButton"))
        timeCheatButton->addListener([self] {
            if (self) self->setTimeCheat(!timeCheatBool);
        });
    if (wired(timeCheatSlider, "timeCheatSlider")) {
        // While the override is on, moving the slider applies the new scale at once; while it is
        // off, the move just clears the caption.
        timeCheatSlider->addListener([self](float) {
            if (!self) return;
            if (timeCheatBool)
                self->setTimeCheat(true);
            else
                setText(self->cheatInfo, "");
        });
        // The listener is already attached, so the slider is set without notifying it.
        timeCheatSlider->setValueWithoutNotify(0);
    }
    if (wired(fpsButtonImage, "fpsButtonImage")) fpsButtonImage->color = kFpsButtonOff;
    setText(cheatInfo, "");
}

void PauseMenuScript::setTimeCheat(bool on) {
    timeCheatBool = on;
    if (!on) {
        gamePlayTimeScaleValue = 1;
        setText(cheatInfo, "");
        return;
    }
    // A slider at 13 gives 1.3, and a missing slider gives 10 / 10 = 1. The engine's current time
    // scale is not touched here, so a paused match stays paused.
    gamePlayTimeScaleValue = (timeCheatSlider ? timeCheatSlider->value() : 10) / 10;
    setText(cheatInfo, LS::timeScaleText + shortestDecimal(gamePlayTimeScaleValue));
}

void PauseMenuScript::onDifficultyChanged(float value) {
    // The cast drops any fraction, so 1.9 becomes 1. Nothing is stored here;
    // HelloScript_SP::ConfirmData writes the slider's value to the settings.
    difLevel = static_cast<int>(value);
    if (!wired(ptcs, "ptcs")) return;
    setText(ptcs->difText, randomDifficultyCaption(difLevel));
    ptcs->OpponentSwitch(progress::currentLevel());
}

}  // namespace korvalo
