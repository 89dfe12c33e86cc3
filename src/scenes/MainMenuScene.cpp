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
#include "platform/core/Template.h"
#include "platform/draw/SpriteRenderer.h"
#include "scenery/Generator.h"
#include "scenery/MM_Anim.h"
#include "scenery/MM_Ball.h"
#include "scenery/MM_Move.h"
#include "scenery/MM_OffsetAnim.h"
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

// The backdrop's layers, back to front: the sky, the trees beyond the stadium, the floodlights, the stand and the
// lawn, the ball's shadow and the ball. All of them under the yin-yang and the canvas.
constexpr int kSkyOrder = -10;
constexpr int kTreeOrder = -9;
constexpr int kFloodlightOrder = -8;
constexpr int kStandOrder = -7;
constexpr int kBallShadowOrder = -6;
constexpr int kBallOrder = -5;

// The ball rolls along the lawn without slipping: 170 degrees a second on a radius of 0.58 is 1.72 units a
// second at its rim, and the lawn passes under it as fast. What lies further back passes more slowly.
constexpr float kBallRadius = 0.58f;
constexpr float kLawnSpeed = 170.0f / 360.0f * 2 * 3.14159265f * kBallRadius;
constexpr float kStandSpeed = 0.6f;
constexpr float kFloodlightSpacing = 6.5f;

// A strip of the world that scrolls its texture: `repeat` world units of the picture, `worldSpeed` units a
// second to the left.
void addScrollingStrip(Scene& scene, const std::string& name, const std::string& picture, Vec2 centre, Vec2 size,
                       float repeat, float worldSpeed, float startOffset, bool flip) {
    SceneObject& o = scene.create(name);
    o.transform().setLocalPosition(centre);
    kit::addSprite(o, picture, size, kStandOrder);
    auto& scroll = o.addComponent<MM_OffsetAnim>();
    scroll.texture = picture;
    scroll.tileX = size.x / repeat;
    scroll.flip = flip;
    // A mirrored texture runs the other way as its offset grows.
    scroll.speed = (flip ? -worldSpeed : worldSpeed) / repeat;
    scroll.startOffset = startOffset;
}

// The look of a ball rolling along past a stadium at night: it spins and bobs on the right of the lawn while
// the stand's crowd, the floodlights, the trees beyond and the lawn's mown stripes pass by to the left.
void buildRollingBackdrop(Scene& scene) {
    // Only the backdrop's upper part shows, down to the stand's boards: the lawn covers the rest, and a third
    // of a screen less to copy is worth a sixth of the frame on a software renderer.
    constexpr float kSkyBottom = -3.4f;
    SceneObject& sky = scene.create("Backdrop");
    sky.transform().setLocalPosition({0, (10 + kSkyBottom) / 2});
    SpriteRenderer& skySprite = kit::addSprite(sky, "menu_backdrop.svg", {11.25f, 10 - kSkyBottom}, kSkyOrder);
    skySprite.material.mainTextureScale = {1, (10 - kSkyBottom) / 20};
    skySprite.material.mainTextureOffset = {0, 1 - skySprite.material.mainTextureScale.y};

    // Trees beyond the stand drift slowly (the far world); their feet hide behind it. The spawner stands past
    // the right edge; a row of trees already under way fills the screen from the first frame.
    constexpr float kTreeFootY = -2.1f;
    SceneObject& treeLine = scene.create("TreeLine");
    treeLine.transform().setLocalPosition({0, kTreeFootY});
    TemplateRef tree = makeTemplate("MenuTree");
    SpriteRenderer& treeSprite = kit::addSprite(tree->root(), "menu_tree_1.svg", {2.2f, 3.2f}, kTreeOrder);
    treeSprite.pivot = {0.5f, 0};
    tree->root().addComponent<MM_Move>().treeSprites = {"menu_tree_1.svg", "menu_tree_2.svg"};
    constexpr float kSpawnX = 7.5f;
    constexpr float kTreeGap = 2.85f;  // what a tree drifts in the spawner's 15 seconds
    for (int i = 5; i >= 1; --i)
        scene.instantiate(*tree, {kSpawnX - kTreeGap * static_cast<float>(i), kTreeFootY}, 0, &treeLine);
    SceneObject& spawner = scene.create("TreeSpawner", &treeLine);
    spawner.transform().setLocalPosition({kSpawnX, 0});
    spawner.addComponent<Generator>().treeTemplate = tree;

    // The floodlight towers stand every 6.5 units; the row slides one gap and starts over, which looks the
    // same, so it passes for ever.
    SceneObject& floodlights = scene.create("Floodlights");
    auto& slide = floodlights.addComponent<MM_Anim>();
    slide.speed = kStandSpeed;
    slide.posX = -kFloodlightSpacing;
    for (int i = -1; i <= 2; ++i) {
        SceneObject& tower = scene.create("Tower", &floodlights);
        tower.transform().setLocalPosition({kFloodlightSpacing * static_cast<float>(i), 2.8f});
        kit::addSprite(tower, "menu_floodlight_mast.svg", {0.3f, 9.6f}, kFloodlightOrder);
        SceneObject& lamps = scene.create("Lamps", &tower);
        lamps.transform().setLocalPosition({0, 5});
        kit::addSprite(lamps, "menu_floodlight.svg", {1.6f, 1}, kFloodlightOrder);
    }

    // Two tiers of the crowd from one picture, the upper one mirrored and shifted so that they differ.
    addScrollingStrip(scene, "CrowdUpper", "menu_stand.svg", {0, -1.85f}, {11.25f, 0.7f}, 3.75f, kStandSpeed,
                      0.4f, true);
    addScrollingStrip(scene, "CrowdLower", "menu_stand.svg", {0, -2.55f}, {11.25f, 0.7f}, 3.75f, kStandSpeed, 0,
                      false);
    addScrollingStrip(scene, "Lawn", "menu_lawn.svg", {0, -6.69f}, {11.25f, 6.7f}, 2.8125f, kLawnSpeed, 0, false);
    SceneObject& touchline = scene.create("Touchline");
    touchline.transform().setLocalPosition({0, -3.72f});
    kit::addSprite(touchline, "menu_touchline.svg", {11.25f, 0.08f}, kStandOrder);

    // Right of the tips and above the button that brings a hidden menu back. The ball bobs between local
    // heights -4.3 and -4.55 below its stand; its shadow stays on the lawn.
    SceneObject& ballStand = scene.create("MenuBallStand");
    ballStand.transform().setLocalPosition({4.6f, -1.9f});
    SceneObject& shadow = scene.create("BallShadow", &ballStand);
    shadow.transform().setLocalPosition({0, -4.55f - kBallRadius});
    kit::addSprite(shadow, "menu_ball_shadow.svg", {1.4f, 0.3f}, kBallShadowOrder);
    SceneObject& ball = scene.create("MenuBall", &ballStand);
    ball.transform().setLocalPosition({0, -4.42f});
    kit::addSprite(ball, "ball_level1.svg", {2 * kBallRadius, 2 * kBallRadius}, kBallOrder);
    ball.addComponent<MM_Ball>();
}

}  // namespace

void buildMainMenuScene(Scene& scene) {
    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    AudioSource& music = kit::addSound(camera, kMenuMusic, true);
    music.playOnStart = true;
    buildRollingBackdrop(scene);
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
