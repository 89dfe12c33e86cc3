/*
 * Builds menu widgets as scene objects: each is created under a parent, given a rectangle and then
 * its picture, label or control components. The rectangle and label helpers serve the button
 * builders, and these fill the card that addPanel makes for the options panel and the dialogue.
 * The caller gets Refs to wire up, and those of rows it did not ask for stay unset. Both panels
 * come back inactive, and apart from the dialogue's no button nothing here reacts to a click yet.
 */
#include "scenes/kit/MenuPanels.h"

#include "platform/core/SceneObject.h"
#include "scenes/kit/Builders.h"

namespace korvalo::kit {
namespace {

// The button picture's face, where its label goes: y 10 to 124 of its 150.
constexpr float kFaceTop = 10.0f / 150.0f;
// Fractions of the height, so the label follows a button of another size: on one 110 high it runs
// from 7.3 to 90.9.
constexpr float kFaceHeight = 114.0f / 150.0f;

// `y` is the common centre line of icon and slider, from the card's centre. Across, the icon
// covers -385 to -275 and the slider -220 to 360, inside a card 900 wide (-450 to 450).
Ref<Slider> addVolumeRow(Scene& scene, SceneObject& card, const std::string& name, const std::string& icon,
                         float y) {
    SceneObject& picture = scene.create(name + "Icon", &card);
    centreRect(picture, {-330, y}, {110, 110});
    picture.addComponent<UiImage>().picture = icon;
    SceneObject& o = scene.create(name + "Slider", &card);
    centreRect(o, {70, y}, {580, 90});
    auto& slider = o.addComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    return slider;
}

}  // namespace

UiRect& placeRect(SceneObject& o, Vec2 topLeft, Vec2 size) { return addRect(o, {0, 0}, {0, 0}, {0, 0}, topLeft, size); }

UiRect& centreRect(SceneObject& o, Vec2 offset, Vec2 size) {
    return addRect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size);
}

UiRect& stretchRect(SceneObject& o) {
    auto& rect = o.addComponent<UiRect>();
    stretchToParent(rect);
    return rect;
}

TextLabel& addLabel(SceneObject& o, float fontSize, Color color, TextAlign alignment) {
    auto& label = o.addComponent<TextLabel>();
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

LabelledButton addTextButton(Scene& scene, SceneObject& parent, const std::string& name, Vec2 offset,
                             Vec2 size, float fontSize, Color face) {
    SceneObject& o = scene.create(name, &parent);
    centreRect(o, offset, size);
    auto& image = o.addComponent<UiImage>();
    image.picture = "button.svg";
    image.color = face;
    auto& button = o.addComponent<Button>();
    SceneObject& text = scene.create("Text", &o);
    // The label keeps 24 clear at each side, so a 580 by 150 button gets one of 532 by 114 at (24,
    // 10). A button must be wider than 48 to leave it any room.
    placeRect(text, {24, size.y * kFaceTop}, {size.x - 48, size.y * kFaceHeight});
    auto& label = addLabel(text, fontSize, kButtonText);
    label.bold = true;
    label.wrap = false;
    return {button, label};
}

Ref<Button> addIconButton(Scene& scene, SceneObject& parent, const std::string& name,
                          const std::string& picture, Vec2 offset, float side) {
    SceneObject& o = scene.create(name, &parent);
    centreRect(o, offset, {side, side});
    o.addComponent<UiImage>().picture = picture;
    return o.addComponent<Button>();
}

SceneObject& addPanel(Scene& scene, SceneObject& canvas, const std::string& name, const std::string& picture,
                      Vec2 size) {
    SceneObject& panel = scene.create(name, &canvas);
    stretchRect(panel);
    // A region without actions over the whole screen: presses beside the card reach nothing under it, and it
    // costs nothing to draw, unlike a dimmed screen.
    panel.addComponent<PointerRegion>();
    SceneObject& card = scene.create("Card", &panel);
    centreRect(card, {0, 0}, size);
    card.addComponent<UiImage>().picture = picture;
    // Callers go on adding content under the card while the panel is inactive; showing it later
    // takes a single setActive(true) on the panel.
    panel.setActive(false);
    return panel;
}

OptionsPanel buildOptionsPanel(Scene& scene, SceneObject& canvas, const OptionsPanelParts& parts) {
    OptionsPanel out;
    // With the volumes alone (a match's options) the card is a short one.
    const bool volumesOnly = !parts.effects && !parts.languages && !parts.startUpToggle && !parts.reset;
    SceneObject& panel = addPanel(scene, canvas, "OptionsMenu", volumesOnly ? "dialogue.svg" : "panel.svg",
                                  volumesOnly ? Vec2{900, 670} : Vec2{900, 1200});
    // Dereferenced unchecked: it relies on addPanel naming the card "Card".
    SceneObject& card = *panel.find("Card");
    out.panel = panel;
    // The upper volume row's centre; the other lies 140 below, at -35 on the short card and -300
    // on the tall one.
    const float top = volumesOnly ? -175.0f : -440.0f;
    out.soundSlider = addVolumeRow(scene, card, "Sound", "icon_sound.svg", top);
    out.musicSlider = addVolumeRow(scene, card, "Music", "icon_music.svg", top + 140);
    if (parts.effects) {
        out.effectsButton =
            addIconButton(scene, card, "EffectsButton", "icon_effects.svg", {-290, -135}, 150);
        // A child of the button, so that it stretches over the icon and moves with it.
        SceneObject& line = scene.create("EffectsLine", &out.effectsButton->object());
        stretchRect(line);
        line.addComponent<UiImage>().picture = "strike_line.svg";
        out.effectsLine = line;
    }
    if (parts.reset)
        out.resetButton = addIconButton(scene, card, "ResetButton", "icon_reset.svg", {290, -135}, 150);
    if (parts.startUpToggle) {
        SceneObject& toggle = scene.create("StartUpToggle", &card);
        centreRect(toggle, {-290, 30}, {90, 90});
        out.startUpToggle = toggle.addComponent<Toggle>();
        SceneObject& text = scene.create("StartUpText", &card);
        centreRect(text, {50, 30}, {520, 130});
        out.startUpText = addLabel(text, 40, kPanelText, TextAlign::MiddleLeft);
    }
    if (parts.languages)
        for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
            // The centres fall at -275, 0 and 275, which leaves gaps of 10 between buttons 265
            // wide. The index also runs through kLanguageNames and languageButtons, so all three
            // arrays must keep the same length and order.
            LabelledButton b = addTextButton(scene, card, std::string("Lang") + kLanguageCodes[i],
                                             {-275.0f + 275.0f * static_cast<float>(i), 200}, {265, 110}, 30,
                                             kQuietButtonFace);
            b.label->text = kLanguageNames[i];
            out.languageButtons[i] = b.button;
        }
    out.close = addTextButton(scene, card, "CloseButton", {0, volumesOnly ? 175.0f : 430.0f}, {580, 150}, 48);
    return out;
}

DialoguePanel buildDialogue(Scene& scene, SceneObject& canvas) {
    DialoguePanel out;
    SceneObject& panel = addPanel(scene, canvas, "Dialogue", "dialogue.svg", {860, 640});
    SceneObject& card = *panel.find("Card");
    out.panel = panel;
    SceneObject& question = scene.create("Question", &card);
    centreRect(question, {0, -100}, {740, 300});
    out.question = addLabel(question, 54);
    out.question->bold = true;
    out.yes = addTextButton(scene, card, "YesButton", {-200, 185}, {330, 140}, 50);
    out.no = addTextButton(scene, card, "NoButton", {200, 185}, {330, 140}, 50, kQuietButtonFace);
    // The listener outlives this call, so it holds its own Ref, not the local reference, and tests
    // it before use.
    Ref<SceneObject> shown = panel;
    out.no.button->addListener([shown] {
        if (shown) shown->setActive(false);
    });
    return out;
}

}  // namespace korvalo::kit
