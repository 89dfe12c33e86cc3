#pragma once
// The menu of a match scene. When the scene starts it applies the stored options (volumes, effects, language,
// difficulty), has the stored level set up in the single-player scene, and switches developer mode on or off.
// During the match it pauses and resumes, answers the back and menu keys and the application being paused,
// and runs the options panel, the four confirmation dialogues and the developer controls. It also holds the
// continue button that the pre-match dialogue and the match end show and hide.

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class DEBUG_TOOLS;
class HelloScript_MP;
class HelloScript_SP;
class Player_Type_Control_Script;

class PauseMenuScript : public Component {
    K_COMPONENT(PauseMenuScript)
    // Time scale at which the match runs while playing; 1 unless the developer override changes it. Reset to
    // 1 at every match-scene start.
    inline static float gamePlayTimeScaleValue = 1;
    // The developer time-scale override is active. Reset at every match-scene start.
    inline static bool timeCheatBool = false;
    // Current difficulty: 0 easy, 1 normal, 2 hard.
    inline static int difLevel = 1;
    // Build index of the running match scene (2 or 3).
    inline static int sceneIndex = 0;

    // Labels.
    Ref<TextLabel> continuegame;    // the resume button
    Ref<TextLabel> backtomainmenu;  // the main-menu button
    Ref<TextLabel> exitButtonText;
    Ref<TextLabel> optionsback;  // the options panel's close button
    Ref<TextLabel> helloBack;    // the pre-match dialogue's menu button
    Ref<TextLabel> helloConfirmButtonText;
    Ref<TextLabel> yes;
    Ref<TextLabel> no;
    Ref<TextLabel> dialogueText;
    std::vector<Ref<TextLabel>> teamnameButtonText;  // the level buttons' labels, in level order
    Ref<TextInput> teamNamePlaceHolder;              // the name field, whose placeholder follows the language

    Ref<Player_Type_Control_Script> ptcs;
    Ref<HelloScript_SP> helloScript_sp;
    Ref<HelloScript_MP> helloScript_mp;  // the two-player scene's pre-match dialogue, with its loop and music

    // Panels, each shown and hidden as a whole.
    Ref<SceneObject> PauseMenu;
    Ref<SceneObject> OptionsMenu;
    Ref<SceneObject> Dialogue;
    Ref<SceneObject> clickToContinueButton;
    Ref<SceneObject> helloCanvas;  // the pre-match dialogue; missing counts as hidden
    Ref<Button> yesButton;         // its click action is replaced each time the dialogue opens

    Ref<Slider> soundVolumeSlider;  // 0 to 10
    float soundVolumeValue = 0;
    Ref<Slider> musicVolumeSlider;  // 0 to 10
    float musicVolumeValue = 0;
    std::vector<Ref<AudioSource>> soundsources;  // the scene's audio sources, refreshed when they change
    Ref<AudioSource> musicSourceDummy;           // the match music

    // Developer mode.
    Ref<Button> timeCheatButton;
    Ref<Slider> timeCheatSlider;  // tenths of the time scale
    Ref<TextLabel> cheatInfo;
    Ref<Button> fpsBoolButton;
    Ref<UiImage> fpsButtonImage;
    Color fpsButtonColor = Color::rgba8(120, 255, 140);  // the button's image while the readout is on
    Ref<DEBUG_TOOLS> dt;

    // The on-screen pause button; it shows only while a press on it would open the menu.
    Ref<SceneObject> pauseButton;

    // "s": the sound slider, "m": the music slider; every key saves the store.
    void AudioControl(const std::string& key);
    // The stored sound volume onto `soundsources`, storing nothing: for a level set-up that has just made
    // new sources, perhaps before this menu has loaded its slider from the store.
    void applyStoredSoundVolume();
    void OptionsDialogueEnable();
    // "exit", "levelSelect", "fast" or "mm"; any other id shows the main-menu question without a yes-action.
    void DialogueEnable(const std::string& id);
    void PauseMenuDialogueEnable();
    void ResumeGame();
    void AndroidBackButton();
    void AndroidMenuButton();
    void SetLanguage();

    void onStart() override;
    void onFrame() override;
    void onAppPaused(bool paused) override;

  private:
    void applySoundVolume();
    bool menuKeyOpensMenu() const;
    void setUpDeveloperMode();
    void setTimeCheat(bool on);
    void onDifficultyChanged(float value);
};

}  // namespace korvalo
