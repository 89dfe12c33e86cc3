#include "scenes/MainMenuScene.h"

#include <string>

#include "game/SceneIndex.h"
#include "menus/CardCover.h"
#include "menus/MainMenuScript.h"
#include "menus/Meditate.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/draw/SpriteRenderer.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/MenuPanels.h"

namespace korvalo {
namespace {

using kit::addIconButton;
using kit::addLabel;
using kit::addTextButton;
using kit::centreRect;

// The menu's two sounds; its preparation renders both and waits for the click, which the first press plays.
constexpr const char* kMenuMusic = "music_menu";
constexpr const char* kClickSound = "button_click";
constexpr Color kTitleColor = Color::rgba8(255, 214, 90);
constexpr Color kQuietText = Color::rgba8(170, 185, 205);

// Canvas y (down) of a world y (up): the camera shows 20 world units over the canvas's 1920.
constexpr float kCanvasPerWorld = 96;

// Every button clicks audibly; the click follows the sound volume.
void clicks(Button& button, const Ref<AudioSource>& sound) {
    button.addListener([sound] {
        if (sound) sound->play();
    });
}

TextLabel& textAt(Scene& scene, SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size,
                  float fontSize, Color color = kit::kPanelText) {
    SceneObject& o = scene.create(name, &parent);
    centreRect(o, offset, size);
    return addLabel(o, fontSize, color);
}

// The press animation of the start buttons: their faces flash white before the match loads.
AnimationClip startClip() {
    AnimationClip clip{"start", 0.3f, false, {}};
    const Color face = kit::kButtonFace;
    for (const char* target : {"MM_elements/StartSP", "MM_elements/StartMP"}) {
        clip.curves.push_back({target, AnimProperty::ColorG, {{0, face.g}, {0.12f, 1}, {0.3f, face.g}}});
        clip.curves.push_back({target, AnimProperty::ColorB, {{0, face.b}, {0.12f, 1}, {0.3f, face.b}}});
    }
    return clip;
}

}  // namespace

void buildMainMenuScene(Scene& scene) {
    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    AudioSource& music = kit::addSound(camera, kMenuMusic, true);
    music.playOnStart = true;
    kit::addSprite(scene.create("Backdrop"), "menu_backdrop.svg", {11.25f, 20}, -10);
    Ref<AudioSource> clickSound = kit::addSound(scene.create("ClickSound"), kClickSound);

    SceneObject& canvas = scene.create("Canvas");
    kit::stretchRect(canvas);
    auto& menu = canvas.addComponent<MainMenuScript>();
    Ref<MainMenuScript> mm = menu;
    menu.mmMusicSource = music;
    auto& animation = canvas.addComponent<Animation>();
    animation.clips = {startClip()};
    menu.startAnimClip = "start";

    SceneObject& elements = scene.create("MM_elements", &canvas);
    kit::stretchRect(elements);

    TextLabel& title = textAt(scene, elements, "Title", {0, -770}, {1000, 200}, 130, kTitleColor);
    title.text = "Korvalo 2";
    title.bold = true;

    // The yin-yang turns as a sprite of the world, drawn under the menu's panels; the hold is a region of the
    // canvas over it.
    SceneObject& yinYang = scene.create("YinYang", &elements);
    yinYang.transform().setLocalPosition({0, 4.6f});
    kit::addSprite(yinYang, "yin_yang.svg", {1.9f, 1.9f}, 0);
    menu.yingYang = yinYang;
    SceneObject& hold = scene.create("YinYangHold", &elements);
    centreRect(hold, {0, -4.6f * kCanvasPerWorld}, {190, 190});
    auto& holdRegion = hold.addComponent<PointerRegion>();
    holdRegion.onPress = [mm](int) {
        if (mm) mm->UnlockAll("down");
    };
    holdRegion.onRelease = [mm](int) {
        if (mm) mm->UnlockAll("up");
    };

    kit::LabelledButton startSP = addTextButton(scene, elements, "StartSP", {0, -130}, {660, 175}, 66);
    kit::LabelledButton startMP = addTextButton(scene, elements, "StartMP", {0, 85}, {660, 175}, 66);
    menu.startSP_ButtonText = startSP.label;
    menu.startMP_ButtonText = startMP.label;
    startSP.button->addListener([mm] {
        if (mm) mm->StartNow(2);
    });
    startMP.button->addListener([mm] {
        if (mm) mm->StartNow(3);
    });
    SceneObject& lock = scene.create("mpLock", &startMP.button->object());
    centreRect(lock, {330, -40}, {120, 120});
    lock.addComponent<UiImage>().picture = "lock_two_player.svg";
    menu.mpLock = lock;

    Ref<Button> options =
        addIconButton(scene, elements, "OptionsButton", "icon_options.svg", {-230, 330}, 160);
    Ref<Button> about = addIconButton(scene, elements, "AboutButton", "icon_about.svg", {0, 330}, 160);
    Ref<Button> hide = addIconButton(scene, elements, "HideButton", "icon_hide.svg", {230, 330}, 160);
    menu.optionsButton = options;
    about->addListener([mm] {
        if (mm) mm->AboutDialogueEnable();
    });

    // Below the options card that a first start opens, clear of the backdrop's ball on the right.
    menu.tip = textAt(scene, elements, "Tip", {-20, 720}, {840, 210}, 42);
    menu.technicalInfo = textAt(scene, elements, "TechnicalInfo", {0, 880}, {1060, 60}, 24, kQuietText);

    kit::OptionsPanelParts parts;
    parts.effects = parts.languages = parts.startUpToggle = parts.reset = true;
    kit::OptionsPanel panel = kit::buildOptionsPanel(scene, elements, parts);
    menu.OptionsMenu = panel.panel;
    menu.soundVolumeSlider = panel.soundSlider;
    menu.musicVolumeSlider = panel.musicSlider;
    panel.soundSlider->addListener([mm](float) {
        if (mm) mm->AudioControl("s");
    });
    panel.musicSlider->addListener([mm](float) {
        if (mm) mm->AudioControl("m");
    });
    menu.effectsLine = panel.effectsLine;
    panel.effectsButton->addListener([mm] {
        if (mm) mm->OptSwitcheers("eff");
    });
    for (std::size_t i = 0; i < kit::kLanguageCodes.size(); ++i) {
        std::string code = kit::kLanguageCodes[i];
        panel.languageButtons[i]->addListener([mm, code] {
            if (mm) mm->LangButton(code);
        });
        clicks(*panel.languageButtons[i], clickSound);
    }
    menu.optionsToggle = panel.startUpToggle;
    menu.optionToggleText = panel.startUpText;
    panel.startUpToggle->addListener([mm](bool) {
        if (mm) mm->DisableOptionsOnStartUp();
    });
    panel.resetButton->addListener([mm] {
        if (mm) mm->DialogueEnable("reset");
    });
    menu.op_back = panel.close.label;
    Ref<SceneObject> optionsPanel = panel.panel;
    panel.close.button->addListener([optionsPanel] {
        if (optionsPanel) optionsPanel->setActive(false);
    });

    // Below the title, which it leaves in view; the tip under it is covered whole.
    SceneObject& aboutPanel = kit::addPanel(scene, elements, "AboutMenu", "panel_tall.svg", {960, 1500});
    SceneObject& card = *aboutPanel.find("Card");
    card.getComponent<UiRect>()->anchoredPosition = {0, 90};
    menu.AboutMenu = aboutPanel;
    TextLabel& guide = textAt(scene, card, "AboutGame", {0, -465}, {860, 500}, 40);
    guide.alignment = TextAlign::MiddleLeft;
    menu.aboutGame = guide;
    TextLabel& heading = textAt(scene, card, "DevDesign", {0, -165}, {860, 80}, 36, kTitleColor);
    heading.bold = true;
    menu.devDesign = heading;
    menu.myName = textAt(scene, card, "MyName", {0, -70}, {860, 110}, 40);
    menu.thanks = textAt(scene, card, "Thanks", {0, 100}, {860, 220}, 32);
    const std::pair<const char*, const char*> links[] = {{"rate", "icon_rate.svg"},
                                                         {"fb", "icon_social.svg"},
                                                         {"share", "icon_share.svg"},
                                                         {"email", "icon_email.svg"},
                                                         {"mc", "icon_store.svg"}};
    float x = -340;
    for (const auto& [id, picture] : links) {
        Ref<Button> link = addIconButton(scene, card, std::string("Link_") + id, picture, {x, 330}, 140);
        std::string button = id;
        link->addListener([mm, button] {
            if (mm) mm->AboutButtons(button);
        });
        clicks(*link, clickSound);
        x += 170;
    }
    menu.linkMessage = textAt(scene, card, "LinkMessage", {0, 450}, {860, 60}, 34, kTitleColor);
    kit::LabelledButton aboutBack = addTextButton(scene, card, "BackButton", {0, 610}, {500, 150}, 50);
    menu.about_back = aboutBack.label;
    Ref<SceneObject> aboutShown = aboutPanel;
    aboutBack.button->addListener([aboutShown] {
        if (aboutShown) aboutShown->setActive(false);
    });

    kit::DialoguePanel dialogue = kit::buildDialogue(scene, elements);
    menu.Dialogue = dialogue.panel;
    // The dialogue would half cover the options card and the row of round buttons: they step aside.
    dialogue.panel->addComponent<CardCover>().covers = {*panel.panel->find("Card"), options->object(),
                                                        about->object(), hide->object()};
    menu.dialogueText = dialogue.question;
    menu.yesButton = dialogue.yes.button;
    menu.yes = dialogue.yes.label;
    menu.no = dialogue.no.label;

    // Outside the menu's elements: the one button of the hidden-menu mode.
    Ref<Button> unHide = addIconButton(scene, canvas, "UnHideButton", "icon_show.svg", {420, 820}, 140);
    auto& med = canvas.addComponent<Meditate>();
    med.MM_elements = elements;
    med.unHideButton = unHide;
    menu.med = med;
    Ref<Meditate> meditate = med;
    hide->addListener([meditate] {
        if (meditate) meditate->Hide_MM();
    });
    unHide->addListener([meditate] {
        if (meditate) meditate->UnHide_MM();
    });

    // The yes button's actions are replaced each time the dialogue opens, so it has no click of its own.
    for (Button* b : {startSP.button.get(), startMP.button.get(), options.get(), about.get(), hide.get(),
                      panel.effectsButton.get(), panel.resetButton.get(), panel.close.button.get(),
                      aboutBack.button.get(), dialogue.no.button.get(), unHide.get()})
        clicks(*b, clickSound);
}

kit::SceneClips mainMenuClips() { return {{kClickSound}, {kMenuMusic}}; }

void registerMainMenuScene() {
    engine().registerScene(kMainMenuScene, {"MainMenu", buildMainMenuScene, [] { mainMenuClips().prepare(); }});
}

}  // namespace korvalo
