#include "scenes/kit/PausePanels.h"

#include <string>

#include "match/GameEnded_SP.h"
#include "match/SP_Script.h"
#include "menus/CardCover.h"
#include "menus/DEBUG_TOOLS.h"
#include "menus/PauseMenuScript.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/SceneObject.h"
#include "scenes/kit/MatchPanels.h"
#include "scenes/kit/MenuPanels.h"

namespace korvalo {
namespace {

using kit::addIconButton;
using kit::addTextButton;
using kit::centreRect;

const Color kReadoutColor = Color::rgba8(120, 255, 140);

// Calls `action` on the menu when `button` is clicked.
template <class F>
void onClick(Button& button, const Ref<PauseMenuScript>& menu, F action) {
    button.addListener([menu, action] {
        if (menu) action(*menu);
    });
}

// Hides `panel` when `button` is clicked.
void closes(Button& button, const Ref<SceneObject>& panel) {
    button.addListener([panel] {
        if (panel) panel->setActive(false);
    });
}

// The time-scale override and the frame-time readout, at the foot of the pause menu; the menu shows them in
// developer mode only.
void buildDeveloperControls(Scene& scene, SceneObject& card, PauseMenuScript& menu) {
    menu.fpsBoolButton = addIconButton(scene, card, "FpsButton", "icon_fps.svg", {-340, 400}, 110);
    menu.fpsButtonImage = menu.fpsBoolButton->object().getComponent<UiImage>();
    menu.fpsButtonColor = kReadoutColor;
    menu.timeCheatButton = addIconButton(scene, card, "TimeScaleButton", "icon_time.svg", {-210, 400}, 110);
    // The knob overhangs the track's ends by half its size: the track starts a knob clear of the icon.
    SceneObject& slider = scene.create("TimeScaleSlider", &card);
    centreRect(slider, {140, 400}, {420, 80});
    auto& s = slider.addComponent<Slider>();
    // Tenths of the time scale. It never reaches 0, at which a match would stay frozen after the tap with
    // no key left to open the menu.
    s.minValue = 1;
    s.maxValue = 20;
    s.wholeNumbers = true;
    menu.timeCheatSlider = s;
    SceneObject& info = scene.create("CheatInfo", &card);
    centreRect(info, {0, 495}, {780, 70});
    menu.cheatInfo = kit::addLabel(info, 38, kReadoutColor);
}

void buildPauseCard(Scene& scene, SceneObject& canvas, PauseMenuScript& menu) {
    SceneObject& panel = kit::addPanel(scene, canvas, kPauseMenuPath, "panel.svg", {900, 1200});
    SceneObject& card = *panel.find("Card");
    menu.PauseMenu = panel;
    Ref<PauseMenuScript> pms = menu;

    SceneObject& badge = scene.create("Badge", &card);
    centreRect(badge, {0, -470}, {120, 120});
    badge.addComponent<UiImage>().picture = "icon_pause.svg";

    kit::LabelledButton resume = addTextButton(scene, card, "ResumeButton", {0, -310}, {720, 170}, 56);
    menu.continuegame = resume.label;
    onClick(*resume.button, pms, [](PauseMenuScript& m) { m.ResumeGame(); });

    Ref<Button> options = addIconButton(scene, card, "OptionsButton", "icon_options.svg", {-230, -120}, 150);
    onClick(*options, pms, [](PauseMenuScript& m) { m.OptionsDialogueEnable(); });
    Ref<Button> fast = addIconButton(scene, card, "FastRestartButton", "icon_restart.svg", {0, -120}, 150);
    onClick(*fast, pms, [](PauseMenuScript& m) { m.DialogueEnable("fast"); });
    Ref<Button> levels = addIconButton(scene, card, "LevelSelectButton", "icon_levels.svg", {230, -120}, 150);
    onClick(*levels, pms, [](PauseMenuScript& m) { m.DialogueEnable("levelSelect"); });

    kit::LabelledButton mainMenu =
        addTextButton(scene, card, "MainMenuButton", {0, 70}, {680, 150}, 48, kit::kQuietButtonFace);
    menu.backtomainmenu = mainMenu.label;
    onClick(*mainMenu.button, pms, [](PauseMenuScript& m) { m.DialogueEnable("mm"); });
    kit::LabelledButton exit =
        addTextButton(scene, card, "ExitButton", {0, 240}, {680, 150}, 48, kit::kQuietButtonFace);
    menu.exitButtonText = exit.label;
    onClick(*exit.button, pms, [](PauseMenuScript& m) { m.DialogueEnable("exit"); });

    buildDeveloperControls(scene, card, menu);
}

}  // namespace

PauseMenuScript& buildPauseMenu(Scene& scene, SceneObject& canvas, SceneObject& continueButton) {
    SceneObject& holder = scene.create("PauseMenuScript");
    auto& menu = holder.addComponent<PauseMenuScript>();
    // After the menu on its object: the menu's start switches it off outside developer mode before it starts.
    holder.addComponent<DEBUG_TOOLS>().FPS_textColor = kReadoutColor;
    Ref<PauseMenuScript> pms = menu;
    menu.clickToContinueButton = continueButton;

    // In the bottom-right corner, outside the walls beside the LED board, where no ball goes.
    Ref<Button> pause = addIconButton(scene, canvas, "PauseButton", "icon_pause.svg", kPauseButtonOffset, 120);
    onClick(*pause, pms, [](PauseMenuScript& m) { m.AndroidMenuButton(); });
    menu.pauseButton = pause->object();

    buildPauseCard(scene, canvas, menu);

    kit::OptionsPanel options = kit::buildOptionsPanel(scene, canvas, {});
    menu.OptionsMenu = options.panel;
    menu.soundVolumeSlider = options.soundSlider;
    menu.musicVolumeSlider = options.musicSlider;
    options.soundSlider->addListener([pms](float) {
        if (pms) pms->AudioControl("s");
    });
    options.musicSlider->addListener([pms](float) {
        if (pms) pms->AudioControl("m");
    });
    menu.optionsback = options.close.label;
    closes(*options.close.button, options.panel);

    kit::DialoguePanel dialogue = kit::buildDialogue(scene, canvas);
    // Both are smaller than the pause card: it steps aside while they show.
    Ref<SceneObject> pauseCard = menu.PauseMenu->find("Card");
    for (const Ref<SceneObject>& over : {options.panel, dialogue.panel})
        over->addComponent<CardCover>().covers = {pauseCard};
    menu.Dialogue = dialogue.panel;
    menu.dialogueText = dialogue.question;
    menu.yesButton = dialogue.yes.button;
    menu.yes = dialogue.yes.label;
    menu.no = dialogue.no.label;
    return menu;
}

PauseMenuScript& buildSinglePlayerPauseMenu(Scene& scene, SceneObject& canvas, SP_Script& sp,
                                            Player_Type_Control_Script& ptcs) {
    PauseMenuScript& menu = buildPauseMenu(scene, canvas, sp.clickToContinueButton->object());
    Ref<PauseMenuScript> pms = menu;
    menu.ptcs = ptcs;
    ptcs.pms = menu;
    if (ptcs.musicSource) ptcs.musicSource->object().tag = "music";

    auto* hello = scene.findObjectOfType<HelloScript_SP>();
    if (hello) {
        hello->pms = menu;
        menu.helloScript_sp = *hello;
        // Given from the outset: a pause requested at scene start asks about it before the menu takes it
        // from the dialogue.
        menu.helloCanvas = hello->HelloCanvas;
        menu.teamNamePlaceHolder = hello->teamNameInputField;
    }
    if (auto* end = scene.findObjectOfType<GameEnded_SP>()) end->pms = menu;

    if (SceneObject* card = canvas.find(kPreMatchPanelPath)) {
        // The pause menu opened from the pre-match dialogue takes its place: the dialogue's card and dim go
        // while it shows, and the pitch looks as behind the pause menu in play.
        auto& cover = menu.PauseMenu->addComponent<CardCover>();
        for (const auto& part : card->parent()->children()) cover.covers.emplace_back(part.get());
        for (int level = 0;; ++level) {
            SceneObject* label = card->find("Level" + std::to_string(level) + "/Text");
            if (!label) break;
            menu.teamnameButtonText.emplace_back(label->getComponent<TextLabel>());
        }
        if (SceneObject* confirm = card->find("Confirm/Text"))
            menu.helloConfirmButtonText = confirm->getComponent<TextLabel>();
    }
    if (SceneObject* back = canvas.find(kPreMatchMenuPath)) {
        if (SceneObject* text = back->find("Text")) menu.helloBack = text->getComponent<TextLabel>();
        if (auto* button = back->getComponent<Button>())
            onClick(*button, pms, [](PauseMenuScript& m) { m.PauseMenuDialogueEnable(); });
    }
    return menu;
}

}  // namespace korvalo
