#include "scenes/kit/MatchPanels.h"

#include <algorithm>
#include <string>

#include "game/Progress.h"
#include "localisation/LS.h"
#include "match/GameEnded_SP.h"
#include "match/Timer_SP.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiRect.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/MenuPanels.h"

namespace korvalo {
namespace {

const Color kPanelText = Color::rgba8(240, 244, 248);
const Color kButtonText = Color::rgba8(23, 25, 29);
const Color kLedAmber = Color::rgba8(255, 176, 40);
const Color kDim = Color::rgba8(0, 0, 0, 150);

// Characters, not bytes, of UTF-8 text: every byte that does not continue a character starts one.
int characterCount(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A UI object whose rectangle hangs from its parent's top centre, `offset` canvas units right and down.
SceneObject& placed(Scene& scene, SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size) {
    SceneObject& o = scene.create(name, &parent);
    kit::addRect(o, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, offset, size);
    return o;
}

TextLabel& addLabel(SceneObject& o, const std::string& text, float fontSize, Color color) {
    auto& label = o.addComponent<TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

// A text label filling `o`'s rectangle from a child of its own.
TextLabel& childLabel(Scene& scene, SceneObject& o, const std::string& text, float fontSize, Color color) {
    SceneObject& child = scene.create("Text", &o);
    stretchToParent(child.addComponent<UiRect>());
    return addLabel(child, text, fontSize, color);
}

// A full-screen region that keeps presses from the flippers, the pitch dimmed around the card, and the card.
// Only the four bands beside the opaque card are dimmed (they reach under the card as far as its rounded
// corners, which its rim then covers): blending the whole screen cost the software renderer 3.8 ms a frame at
// 1080 x 1920, and the bands look the same. A `keepLit` rectangle at the bottom centre (the LED board) stays
// out of the dim, so that what it shows stays readable.
SceneObject& dialogue(Scene& scene, SceneObject& canvas, const std::string& name, Vec2 panelSize,
                      Vec2 keepLit = {}) {
    SceneObject& root = scene.create(name, &canvas);
    stretchToParent(root.addComponent<UiRect>());
    root.addComponent<PointerRegion>();
    constexpr float kUnderCard = 64;
    const float side = std::max(0.0f, (kCanvasWidth - panelSize.x) / 2) + kUnderCard;
    const float band = std::max(0.0f, (kCanvasHeight - panelSize.y) / 2) + kUnderCard;
    const float between = std::max(0.0f, panelSize.y - 2 * kUnderCard);
    struct Band {
        const char* name;
        Vec2 anchor, pivot, size;
        bool across;  // spans the screen's width
    };
    const float beside = std::max(0.0f, (kCanvasWidth - keepLit.x) / 2);
    const Band bands[] = {{"DimTop", {0, 0}, {0.5f, 0}, {0, band}, true},
                          {"DimBottom", {0, 1}, {0.5f, 1}, {0, band - keepLit.y}, true},
                          {"DimLeft", {0, 0.5f}, {0, 0.5f}, {side, between}, false},
                          {"DimRight", {1, 0.5f}, {1, 0.5f}, {side, between}, false},
                          {"DimBesideLitLeft", {0, 1}, {0, 1}, {beside, keepLit.y}, false},
                          {"DimBesideLitRight", {1, 1}, {1, 1}, {beside, keepLit.y}, false}};
    for (const Band& b : bands) {
        if (b.size.y <= 0) continue;
        SceneObject& dim = scene.create(b.name, &root);
        kit::addRect(dim, b.anchor, b.across ? Vec2{1, b.anchor.y} : b.anchor, b.pivot,
                     {0, b.anchor.y == 1 && b.across ? -keepLit.y : 0}, b.size);
        dim.addComponent<UiImage>().color = kDim;
    }
    SceneObject& panel = scene.create("Panel", &root);
    auto& rect = panel.addComponent<UiRect>();
    rect.size = panelSize;
    panel.addComponent<UiImage>().picture = "panel.svg";
    root.setActive(false);
    return panel;
}

Button& button(Scene& scene, SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size,
               const std::string& text, float fontSize) {
    SceneObject& o = placed(scene, parent, name, offset, size);
    o.addComponent<UiImage>().picture = "button.svg";
    childLabel(scene, o, text, fontSize, kButtonText).bold = true;
    return o.addComponent<Button>();
}

Slider& slider(SceneObject& o, float min, float max) {
    auto& s = o.addComponent<Slider>();
    s.minValue = min;
    s.maxValue = max;
    s.wholeNumbers = true;
    return s;
}

// The clock in the bottom-left corner, outside the walls beside the LED board, where no ball goes; the
// frame-time readout of developer mode lies under it.
TextLabel& buildClock(Scene& scene, SceneObject& canvas) {
    SceneObject& clock = scene.create("MatchClock", &canvas);
    auto& rect = clock.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {26, -122};
    rect.size = {256, 116};
    clock.addComponent<UiImage>().color = Color::rgba8(12, 14, 18, 190);
    TextLabel& text = childLabel(scene, clock, "", 32, kLedAmber);
    text.bold = true;
    return text;
}

// Two columns of three level buttons, each with the opponent's name, a tick when chosen and, from level 1
// on, a lock until the level opens.
void buildLevelButtons(Scene& scene, SceneObject& panel, Player_Type_Control_Script& ptcs, HelloScript_SP& hello) {
    Ref<Player_Type_Control_Script> setUp = ptcs;
    for (int level = 0; level < progress::kLevelCount; ++level) {
        const Vec2 offset{level % 2 == 0 ? -222.0f : 222.0f, 200.0f + 150.0f * static_cast<float>(level / 2)};
        const std::string number = std::to_string(level);
        Button& b = button(scene, panel, "Level" + number, offset, {420, 130},
                           LS::teamNames[static_cast<std::size_t>(level)], 34);
        SceneObject& o = b.object();
        // The name sits between the tick and the lock, on two lines when it is long.
        auto* nameRect = o.find("Text")->getComponent<UiRect>();
        nameRect->size = {-170, -24};
        b.addListener([setUp, level] {
            if (setUp) setUp->OpponentSwitch(level);
        });
        SceneObject& tick = scene.create("tick_" + number, &o);
        auto& tickRect = tick.addComponent<UiRect>();
        tickRect.anchorMin = tickRect.anchorMax = {0, 0.5f};
        tickRect.pivot = {0, 0.5f};
        tickRect.anchoredPosition = {18, -6};
        tickRect.size = {64, 64};
        auto& tickImage = tick.addComponent<UiImage>();
        tickImage.picture = "tick.svg";
        tickImage.visible = level == progress::currentLevel();
        ptcs.ticks.push_back(tickImage);
        if (level == 0) continue;
        SceneObject& lock = scene.create("lock_" + number, &o);
        auto& lockRect = lock.addComponent<UiRect>();
        lockRect.anchorMin = lockRect.anchorMax = {1, 0.5f};
        lockRect.pivot = {0.5f, 0.5f};
        lockRect.anchoredPosition = {-58, -6};
        lockRect.size = {80, 80};
        lock.addComponent<UiImage>().picture = "lock.svg";
        ptcs.locks.push_back(lock);
        hello.locks.push_back(lock);
    }
}

void buildPreMatchDialogue(Scene& scene, SceneObject& canvas, Player_Type_Control_Script& ptcs,
                           HelloScript_SP& hello, Timer_SP& timer) {
    SceneObject& panel = dialogue(scene, canvas, "HelloCanvas", {960, 1280});
    hello.HelloCanvas = *panel.parent();

    SceneObject& field = placed(scene, panel, "TeamName", {0, 44}, {760, 100});
    field.addComponent<UiImage>().color = Color::rgba8(8, 16, 28, 230);
    auto& input = field.addComponent<TextInput>();
    input.placeholder = LS::teamnamebox;
    // The LED board's window shows about this much at a time.
    input.characterLimit = 16;
    // The field draws its own text; this label only carries it for the confirm.
    TextLabel& shown = childLabel(scene, field, "", 40, kPanelText);
    shown.setEnabled(false);
    // Under the field: says so when the name has all the characters the field takes.
    Ref<TextLabel> full = addLabel(placed(scene, panel, "TeamNameFull", {0, 146}, {760, 44}), "", 28, kLedAmber);
    Ref<TextLabel> mirror = shown;
    const int limit = input.characterLimit;
    input.addListener([mirror, full, limit](const std::string& text) {
        if (mirror) mirror->text = text;
        if (full) full->text = characterCount(text) >= limit ? LS::teamNameFull : "";
    });
    hello.teamNameInputField = input;
    hello.teamName = shown;

    buildLevelButtons(scene, panel, ptcs, hello);

    ptcs.difText = addLabel(placed(scene, panel, "DifficultyCaption", {0, 660}, {860, 64}), "", 38, kPanelText);
    // The pause menu sets it to the stored difficulty and follows its moves.
    ptcs.difSlider = slider(placed(scene, panel, "Difficulty", {0, 734}, {760, 72}), 0, 2);

    timer.sliderMinutes = addLabel(placed(scene, panel, "MatchLength", {0, 840}, {860, 64}), "", 38, kPanelText);
    timer.timerSlider = slider(placed(scene, panel, "MatchLengthSlider", {0, 914}, {760, 72}), 1, 5);

    // The pause menu opens over the dialogue from its menu button.
    button(scene, panel, "Menu", {-272, 1060}, {300, 150}, LS::menuButton, 44);
    Ref<HelloScript_SP> confirm = hello;
    button(scene, panel, "Confirm", {170, 1060}, {500, 150}, LS::confirm, 44).addListener([confirm] {
        if (confirm) confirm->ConfirmData(false);
    });
}

void buildEndDialogue(Scene& scene, SceneObject& canvas, GameEnded_SP& end) {
    // Of the button picture's shape (480 x 150), which it keeps, so that the longest labels lie on its face.
    constexpr Vec2 kEndButton{528, 165};
    SceneObject* board = canvas.find("LEDBoard");
    const Vec2 boardSize = board && board->getComponent<UiRect>() ? board->getComponent<UiRect>()->size : Vec2{};
    // The replay button's centre stays at canvas (540, 1035), where recorded matches press it.
    SceneObject& panel = dialogue(scene, canvas, "EndDialogue", {760, 1040}, boardSize);
    end.endGameDialogue = *panel.parent();
    // The title takes two lines in Russian.
    end.titleText = addLabel(placed(scene, panel, "Title", {0, 40}, {660, 150}), LS::gameEndedBoard, 54, kLedAmber);
    end.titleText->bold = true;
    end.endGMsg = addLabel(placed(scene, panel, "Message", {0, 200}, {680, 110}), "", 40, kPanelText);
    Ref<GameEnded_SP> buttons = end;
    // Shown only after a win that opened a level: straight on to it.
    Button& next = button(scene, panel, "NextLevel", {0, 330}, kEndButton, LS::nextLevel, 34);
    next.object().getComponent<UiImage>()->color = kit::kButtonFace;
    next.addListener([buttons] {
        if (buttons) buttons->GameEndedButtons("next");
    });
    end.nextLevelButton = next.object();
    end.nextLevelText = next.object().find("Text")->getComponent<TextLabel>();
    Button& fast = button(scene, panel, "Fast", {0, 512.5f}, kEndButton, LS::replayMatch, 34);
    fast.addListener([buttons] {
        if (buttons) buttons->GameEndedButtons("fast");
    });
    end.replayText = fast.object().find("Text")->getComponent<TextLabel>();
    Button& levels = button(scene, panel, "Levels", {0, 695}, kEndButton, LS::chooseLevel, 34);
    levels.addListener([buttons] {
        if (buttons) buttons->GameEndedButtons("ls");
    });
    end.chooseLevelText = levels.object().find("Text")->getComponent<TextLabel>();
}

}  // namespace

void buildMatchPanels(Scene& scene, SceneObject& canvas, Player_Type_Control_Script& ptcs,
                      TextLabel& boardCaption) {
    LS::LangSwitch();
    // The pre-match dialogue starts them on its confirm.
    for (const Ref<AudioSource>& source : {ptcs.musicSource, ptcs.loopSoundSource})
        if (source) source->playOnStart = false;

    TextLabel& clock = buildClock(scene, canvas);
    SceneObject& flow = scene.create("MatchFlow");
    // The clock first: it loads the stored match length that a fast restart's confirm reads.
    auto& timer = flow.addComponent<Timer_SP>();
    auto& end = flow.addComponent<GameEnded_SP>();
    auto& hello = flow.addComponent<HelloScript_SP>();
    timer.timerText = clock;
    timer.gameEndSP = end;
    timer.threeWhistles = kit::addSound(flow, kFinalWhistleSound);
    end.ptcs = ptcs;
    hello.ptcs = ptcs;
    hello.timer = timer;
    hello.teamsNameBoard = boardCaption;

    buildPreMatchDialogue(scene, canvas, ptcs, hello, timer);
    buildEndDialogue(scene, canvas, end);
}

}  // namespace korvalo
