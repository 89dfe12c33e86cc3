#pragma once
// The main menu's controller. At scene start it creates the default settings, sets up the two-player lock,
// applies the stored options and the language (with a random tip and the version line), and may open the
// options panel by itself. It serves the start buttons, the options panel, the About page, the quit and reset
// dialogues, the back key, and the developer hold on the spinning yin-yang.

#include <memory>
#include <string>
#include <vector>

#include "menus/Meditate.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class MainMenuScript : public Component {
    K_COMPONENT(MainMenuScript)
    // Seconds the yin-yang must be held, strictly exceeded, for the developer hold to take effect.
    static constexpr float kDeveloperHoldSeconds = 3;
    // Degrees per second the held yin-yang turns, clockwise.
    static constexpr float kYinYangSpin = 2500;

    Ref<TextLabel> startSP_ButtonText;
    Ref<TextLabel> startMP_ButtonText;
    Ref<TextLabel> about_back;
    Ref<TextLabel> op_back;
    Ref<TextLabel> aboutGame;
    Ref<TextLabel> myName;
    Ref<TextLabel> thanks;
    Ref<TextLabel> devDesign;
    Ref<TextLabel> optionToggleText;
    Ref<TextLabel> technicalInfo;
    Ref<TextLabel> tip;
    Ref<TextLabel> yes;
    Ref<TextLabel> no;
    Ref<TextLabel> dialogueText;
    Ref<TextLabel> linkMessage;  // About page: says when a link could not be opened

    float soundVolume = 0;  // the sound slider's value, 0 to 10
    float musicVolume = 0;  // the music slider's value, 0 to 10
    Ref<Slider> soundVolumeSlider;
    Ref<Slider> musicVolumeSlider;
    std::vector<Ref<AudioSource>> soundsources;  // every active source of the scene, found at start
    Ref<AudioSource> mmMusicSource;              // on an object tagged "MainCamera": only the music volume

    Ref<SceneObject> effectsLine;
    Ref<Toggle> optionsToggle;
    Ref<Button> optionsButton;

    Ref<SceneObject> OptionsMenu;
    Ref<SceneObject> AboutMenu;
    Ref<SceneObject> Dialogue;
    Ref<Button> yesButton;
    Ref<SceneObject> mpLock;  // shown while the two-player mode is locked

    Ref<Animation> startAnim;  // this object's animation player, taken at start
    std::string startAnimClip;
    std::shared_ptr<LoadOperation> asyncSceneLoad;

    Ref<SceneObject> yingYang;
    bool yingYangRotateBool = false;
    float startTime = 0;      // game seconds when the hold began
    float pressDuration = 0;  // game seconds of the last hold

    Ref<Meditate> med;

    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    // 2: the single-player match, 3: the two-player match (refused while the lock shows).
    void StartNow(int sceneID);
    // "exit" or "reset"; any other id shows the dialogue without a yes-action.
    void DialogueEnable(const std::string& id);
    void AboutDialogueEnable();
    // "s": the sound slider, "m": the music slider.
    void AudioControl(const std::string& key);
    // "eff": flips the effects option.
    void OptSwitcheers(const std::string& keyword);
    // "Eng", "Rus" or "Aze"; anything else is logged and taken as "Eng".
    void LangButton(const std::string& lang);
    void DisableOptionsOnStartUp();
    // "down" when the yin-yang is pressed, "up" when it is released.
    void UnlockAll(const std::string& button);
    // "rate", "fb", "share", "email", "mc"; closes the About page, unless a link could not be opened: then
    // the page stays and says so.
    void AboutButtons(const std::string& button);
    void SetLanguage();
    void AndroidBackButton();

  private:
    Routine StartGame(int sceneID);
    void applySoundVolume();
};

}  // namespace korvalo
