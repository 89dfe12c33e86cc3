/*
 * Runs the main menu: it loads the stored settings into the widgets, answers the buttons and
 * starts matches. onStart keeps an order: the level lock is read first, then the defaults are
 * created, and the other widgets are filled from the settings after that. The audio and effects
 * handlers apply a change at once and store it. Panels opened here get their texts from
 * SetLanguage, which refills the LS table before copying it into the labels.
 */
#include "menus/MainMenuScript.h"

#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "menus/AboutButtons.h"
#include "menus/PanelHelpers.h"
#include "menus/QuitGame.h"
#include "platform/app/Application.h"
#include "platform/app/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {

using panels::setText;
using panels::show;
using panels::shown;

}  // namespace

void MainMenuScript::onCreated() { engine().time().targetFrameRate = 60; }

void MainMenuScript::onStart() {
    // Read before the defaults exist: on a first launch "openLevels" still reads 0 and the lock shows.
    show(mpLock, settings::get(settings::openLevels) != progress::kLevelCount);
    startAnim = object().getComponent<Animation>();
    // The labels and panels the scene wires: one that is missing stays blank or hidden, and says so once here.
    for (const auto& [label, name] :
         {std::pair{&startSP_ButtonText, "startSP_ButtonText"}, {&startMP_ButtonText, "startMP_ButtonText"},
          {&about_back, "about_back"}, {&op_back, "op_back"}, {&aboutGame, "aboutGame"}, {&myName, "myName"},
          {&thanks, "thanks"}, {&devDesign, "devDesign"}, {&optionToggleText, "optionToggleText"},
          {&technicalInfo, "technicalInfo"}, {&yes, "yes"}, {&no, "no"}, {&dialogueText, "dialogueText"},
          {&linkMessage, "linkMessage"}})
        wired(*label, name);
    for (const auto& [panel, name] : {std::pair{&OptionsMenu, "OptionsMenu"}, {&AboutMenu, "AboutMenu"},
                                      {&Dialogue, "Dialogue"}, {&mpLock, "mpLock"}})
        wired(*panel, name);
    settings::createMainMenuDefaults();
    // A match may have left the game frozen.
    engine().time().timeScale = 1;

    const bool toggleOn = settings::get(settings::OptionsToggle) == "ON";
    if (wired(optionsToggle, "optionsToggle")) optionsToggle->setIsOnWithoutNotify(toggleOn);
    if (progress::optionsPanelOpensAtStart()) {
        show(OptionsMenu, true);
        SetLanguage();
    }
    // The texts are filled again after this call, since it may have stored a language.
    settings::storeLanguageIfEmpty();
    SetLanguage();

    // The list is gathered once, so a source created later is not reached by applySoundVolume.
    soundsources.clear();
    for (AudioSource* source : object().scene()->findObjectsOfType<AudioSource>())
        soundsources.push_back(source);
    soundVolume = settings::get(settings::soundVolume);
    // Set without notifying the listeners, so that loading the stored value does not count as a
    // change by the player.
    if (wired(soundVolumeSlider, "soundVolumeSlider")) soundVolumeSlider->setValueWithoutNotify(soundVolume);
    applySoundVolume();
    musicVolume = settings::get(settings::musicVolume);
    if (wired(musicVolumeSlider, "musicVolumeSlider")) musicVolumeSlider->setValueWithoutNotify(musicVolume);
    if (wired(mmMusicSource, "mmMusicSource")) mmMusicSource->volume = musicVolume / 10;

    const std::string effects = settings::get(settings::effects);
    // The line shows while the effects are off. A value other than "on" or "off" leaves it as the
    // scene has it.
    if (effects == "on") show(effectsLine, false);
    if (effects == "off") show(effectsLine, true);

    if (wired(optionsButton, "optionsButton")) {
        // The listener holds a Ref and tests it, so a click after this component is destroyed does
        // nothing.
        Ref<MainMenuScript> self = this;
        optionsButton->addListener([self] {
            if (!self) return;
            show(self->OptionsMenu, true);
            self->SetLanguage();
        });
    }
}

void MainMenuScript::onFrame() {
    if (yingYangRotateBool && yingYang) {
        Transform& t = yingYang->transform();
        Vec3 e = t.localEulerAngles();
        // Scaled by the frame time, so the spin is equally fast at any frame rate.
        e.z -= kYinYangSpin * static_cast<float>(engine().time().deltaTime);
        t.setLocalEulerAngles(e);
    }
    if (input().keyDown(Key::Back)) AndroidBackButton();
}

void MainMenuScript::StartNow(int sceneID) {
    // The two-player mode is locked until every level is open; the press is ignored without a word.
    if (sceneID == kTwoPlayerScene && shown(mpLock)) return;
    startRoutine(StartGame(sceneID));
}

// Plays the start animation to its end and only then begins to load. Without an animation the wait
// is skipped. Both loops give control back every frame, so the menu keeps running meanwhile.
Routine MainMenuScript::StartGame(int sceneID) {
    if (wired(startAnim, "startAnim")) startAnim->play(startAnimClip);
    while (startAnim && startAnim->isPlaying()) co_await wait_frames(1);
    asyncSceneLoad = engine().loadSceneAsync(sceneID);
    // The platform switches to the loaded scene, which ends this routine with the menu.
    while (!asyncSceneLoad->isDone()) co_await wait_frames(1);
}

void MainMenuScript::DialogueEnable(const std::string& id) {
    show(Dialogue, true);
    SetLanguage();
    if (!wired(yesButton, "yesButton")) return;
    // The dialogues share one yes button. If the earlier listeners stayed, a click on "reset"
    // could also run the quit action of a dialogue opened before.
    yesButton->removeAllListeners();
    if (id == "exit") {
        setText(dialogueText, LS::exitconfirm);
        yesButton->addListener(quitGame);
    } else if (id == "reset") {
        setText(dialogueText, LS::resetConfirm);
        yesButton->addListener([] {
            progress::clearAllSettings();
            // The menu starts again as on a first launch.
            if (Scene* scene = engine().scene()) engine().loadScene(scene->buildIndex());
        });
    }
}

void MainMenuScript::AboutDialogueEnable() {
    show(AboutMenu, true);
    SetLanguage();
    // Clears the failure message that an earlier press may have left on the page.
    setText(linkMessage, "");
}

// Volumes are stored at ten times the source's scale: a slider value of 7 gives 0.7. Sources on an
// object tagged "MainCamera" are left out and keep their volume.
void MainMenuScript::applySoundVolume() {
    for (const Ref<AudioSource>& source : soundsources) {
        if (!source || source->object().tag == "MainCamera") continue;
        // An object with two sources is in the list twice and is handled twice, with the same
        // result.
        for (AudioSource* s : source->object().getComponents<AudioSource>()) s->volume = soundVolume / 10;
    }
}

void MainMenuScript::AudioControl(const std::string& key) {
    if (key == "s" && soundVolumeSlider) {
        soundVolume = soundVolumeSlider->value();
        applySoundVolume();
        settings::set(settings::soundVolume, soundVolume);
    } else if (key == "m" && musicVolumeSlider) {
        musicVolume = musicVolumeSlider->value();
        if (wired(mmMusicSource, "mmMusicSource")) mmMusicSource->volume = musicVolume / 10;
        settings::set(settings::musicVolume, musicVolume);
    }
    settingsStore().save();
}

void MainMenuScript::OptSwitcheers(const std::string& keyword) {
    if (keyword == "eff") {
        // Anything but "on" counts as off, so a press then gives "on".
        const std::string now = settings::get(settings::effects) == "on" ? "off" : "on";
        settings::set(settings::effects, now);
        show(effectsLine, now == "off");
    }
    settingsStore().save();
}

void MainMenuScript::LangButton(const std::string& lang) {
    std::string code = lang;
    // Another code is logged and replaced by "Eng", so this method stores one of these three.
    if (code != "Aze" && code != "Eng" && code != "Rus") {
        logError("lang error");
        code = "Eng";
    }
    settings::set(settings::language, code);
    SetLanguage();
}

// Stored in capitals because onStart compares the value with "ON"; the effects setting uses lower
// case.
void MainMenuScript::DisableOptionsOnStartUp() {
    if (wired(optionsToggle, "optionsToggle"))
        settings::set(settings::OptionsToggle, std::string(optionsToggle->isOn() ? "ON" : "OFF"));
}

// Measures how long the symbol is held. "down" notes the game time and starts the spin; "up" stops
// it, turns the picture upright and takes the difference: pressed at 4.0 and released at 9.5 makes
// 5.5 seconds.
void MainMenuScript::UnlockAll(const std::string& button) {
    if (button == "down") {
        yingYangRotateBool = true;
        startTime = static_cast<float>(engine().time().gameTime);
    } else if (button == "up") {
        yingYangRotateBool = false;
        pressDuration = static_cast<float>(engine().time().gameTime) - startTime;
        if (wired(yingYang, "yingYang")) yingYang->transform().setLocalEulerAngles({0, 0, 0});
        // The hold must be longer than the limit, not equal to it. A shorter one never reaches
        // openAllLevels, and the lock goes only when that call returns true.
        if (pressDuration > kDeveloperHoldSeconds && progress::openAllLevels()) show(mpLock, false);
    }
}

void MainMenuScript::AboutButtons(const std::string& button) {
    if (about::openAboutLink(button)) {
        show(AboutMenu, false);
        return;
    }
    // The page stays, saying so, rather than closing as if the link had opened.
    LS::LangSwitch();
    setText(linkMessage, LS::linkFailed);
}

// Must run after each change of language, as the labels hold copies of the table's strings.
void MainMenuScript::SetLanguage() {
    LS::LangSwitch();
    setText(startSP_ButtonText, LS::startSP_ButtonText);
    setText(startMP_ButtonText, LS::startMP_ButtonText);
    setText(aboutGame, LS::aboutGame);
    setText(myName, LS::myName);
    setText(devDesign, LS::devDesign);
    setText(thanks, LS::thanks);
    setText(about_back, LS::back);
    setText(op_back, LS::confirm);
    setText(yes, LS::yes);
    setText(no, LS::no);
    setText(optionToggleText, LS::optionToggleText);
    setText(technicalInfo, "Korvalo 2 " + app().appVersion() + ".   " + app().engineName() +
                               " version: " + app().engineVersion());
    // Every call draws a new tip, so opening a panel changes it too. The upper bound is excluded:
    // five tips give an index from 0 to 4.
    setText(
        tip,
        LS::tips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(LS::tips.size())))]);
}

// Takes one step back per press. A hidden main menu is brought back first; otherwise the first
// panel found open is closed, so with the options and the dialogue both open the options go first.
// The exit question comes up only when none of them is open, and a further press closes it again.
void MainMenuScript::AndroidBackButton() {
    if (wired(med, "med") && !med->menuShown()) {
        med->UnHide_MM();
    } else if (shown(OptionsMenu)) {
        show(OptionsMenu, false);
    } else if (shown(AboutMenu)) {
        show(AboutMenu, false);
    } else if (shown(Dialogue)) {
        show(Dialogue, false);
    } else {
        DialogueEnable("exit");
    }
}

}  // namespace korvalo
