#pragma once
// The menu pieces that the main menu and the match scenes share: UI builders for rectangles, labels and
// buttons, the options panel and the confirmation dialogue. A prefab only builds objects and hands back the
// widgets a menu component wires; what a click does is the menu's business.

#include <array>
#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo::kit {

// Panel text and button colours, shared so that every menu looks alike.
inline constexpr Color kPanelText = Color::rgba8(244, 246, 250);
inline constexpr Color kButtonText = Color::rgba8(28, 30, 36);
inline constexpr Color kButtonFace = Color::rgba8(255, 196, 70);
inline constexpr Color kQuietButtonFace = Color::rgba8(190, 205, 225);

// A rectangle placed from the parent's top-left corner: `topLeft` and `size` in canvas units.
UiRect& placeRect(SceneObject& o, Vec2 topLeft, Vec2 size);
// A rectangle centred on the point `offset` away from the parent's centre (y down).
UiRect& centreRect(SceneObject& o, Vec2 offset, Vec2 size);
UiRect& stretchRect(SceneObject& o);

TextLabel& addLabel(SceneObject& o, float fontSize, Color color = kPanelText,
                    TextAlign alignment = TextAlign::MiddleCenter);

struct LabelledButton {
    Ref<Button> button;
    Ref<TextLabel> label;  // empty for a picture-only button
};
// A button on the game's button picture, tinted `face`, with a label of `fontSize` that fills its face. The
// rectangle is centred `offset` from the parent's centre.
LabelledButton addTextButton(Scene& scene, SceneObject& parent, const std::string& name, Vec2 offset,
                             Vec2 size, float fontSize, Color face = kButtonFace);
// A round button showing a picture (an icon under assets/art).
Ref<Button> addIconButton(Scene& scene, SceneObject& parent, const std::string& name,
                          const std::string& picture, Vec2 offset, float side);
// A hidden panel: a card showing `picture` (of the aspect of `size`: panel.svg, panel_tall.svg,
// dialogue.svg) centred on the canvas, over the whole screen, where presses beside the card reach nothing.
// The card is the returned object's child "Card"; build the content under it.
SceneObject& addPanel(Scene& scene, SceneObject& canvas, const std::string& name, const std::string& picture,
                      Vec2 size);

// Which rows an options panel has beside its two volume sliders and its close button.
struct OptionsPanelParts {
    bool effects = false;        // the effects button with its strike line
    bool languages = false;      // three language buttons
    bool startUpToggle = false;  // show the panel at start-up, with its label
    bool reset = false;          // reset of progress
};

struct OptionsPanel {
    Ref<SceneObject> panel;   // shown and hidden as a whole
    Ref<Slider> soundSlider;  // 0 to 10 in whole steps
    Ref<Slider> musicSlider;
    Ref<Button> effectsButton;
    Ref<SceneObject> effectsLine;  // the strike line over the effects button, shown while effects are off
    std::array<Ref<Button>, 3> languageButtons;  // "Eng", "Rus", "Aze" in this order
    Ref<Toggle> startUpToggle;
    Ref<TextLabel> startUpText;
    Ref<Button> resetButton;
    LabelledButton close;
};
// The options panel, hidden, under `canvas`.
OptionsPanel buildOptionsPanel(Scene& scene, SceneObject& canvas, const OptionsPanelParts& parts);

struct DialoguePanel {
    Ref<SceneObject> panel;  // shown and hidden as a whole
    Ref<TextLabel> question;
    LabelledButton yes;  // the menu gives it its one click action when the dialogue opens
    LabelledButton no;   // only closes the dialogue
};
// The confirmation dialogue, hidden, under `canvas`; its no button already closes it. Build it after the
// panels it may open over, so that it draws on top of them.
DialoguePanel buildDialogue(Scene& scene, SceneObject& canvas);

// The codes of the three language buttons and what they read, the same in every language.
inline constexpr std::array<const char*, 3> kLanguageCodes{"Eng", "Rus", "Aze"};
inline constexpr std::array<const char*, 3> kLanguageNames{"ENGLISH", "РУССКИЙ", "AZƏRBAYCAN"};

}  // namespace korvalo::kit
