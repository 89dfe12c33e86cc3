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

namespace korvalo {
namespace {

const Color kPanelText = Color::rgba8(240, 244, 248);
const Color kButtonText = Color::rgba8(23, 25, 29);
const Color kLedAmber = Color::rgba8(255, 176, 40);
const Color kDim = Color::rgba8(0, 0, 0, 150);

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
// 1080 x 1920, and the bands look the same.
SceneObject& dialogue(Scene& scene, SceneObject& canvas, const std::string& name, Vec2 panelSize) {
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
    const Band bands[] = {{"DimTop", {0, 0}, {0.5f, 0}, {0, band}, true},
                          {"DimBottom", {0, 1}, {0.5f, 1}, {0, band}, true},
                          {"DimLeft", {0, 0.5f}, {0, 0.5f}, {side, between}, false},
                          {"DimRight", {1, 0.5f}, {1, 0.5f}, {side, between}, false}};
    for (const Band& b : bands) {
        SceneObject& dim = scene.create(b.name, &root);
        kit::addRect(dim, b.anchor, b.across ? Vec2{1, b.anchor.y} : b.anchor, b.pivot, {0, 0}, b.size);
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

// The clock in the top-left corner, over the pitch's corner where no ball is struck.
TextLabel& buildClock(Scene& scene, SceneObject& canvas) {
    SceneObject& clock = scene.create("MatchClock", &canvas);
    auto& rect = clock.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {24, 24};
    rect.size = {320, 104};
    clock.addComponent<UiImage>().color = Color::rgba8(12, 14, 18, 190);
    TextLabel& text = childLabel(scene, clock, "", 44, kLedAmber);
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

    SceneObject& field = placed(scene, panel, "TeamName", {0, 60}, {760, 110});
    field.addComponent<UiImage>().color = Color::rgba8(8, 16, 28, 230);
    auto& input = field.addComponent<TextInput>();
    input.placeholder = LS::teamnamebox;
    // The LED board's window shows about this much at a time.
    input.characterLimit = 16;
    // The field draws its own text; this label only carries it for the confirm.
    TextLabel& shown = childLabel(scene, field, "", 40, kPanelText);
    shown.setEnabled(false);
    Ref<TextLabel> mirror = shown;
    input.addListener([mirror](const std::string& text) {
        if (mirror) mirror->text = text;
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
    SceneObject& panel = dialogue(scene, canvas, "EndDialogue", {720, 960});
    end.endGameDialogue = *panel.parent();
    addLabel(placed(scene, panel, "Title", {0, 70}, {620, 120}), LS::gameEndedBoard, 60, kLedAmber).bold = true;
    end.endGMsg = addLabel(placed(scene, panel, "Message", {0, 210}, {620, 220}), "", 46, kPanelText);
    Ref<GameEnded_SP> buttons = end;
    button(scene, panel, "Fast", {0, 480}, {480, 150}, LS::next, 48).addListener([buttons] {
        if (buttons) buttons->GameEndedButtons("fast");
    });
    button(scene, panel, "Levels", {0, 670}, {480, 150}, LS::menuButton, 48).addListener([buttons] {
        if (buttons) buttons->GameEndedButtons("ls");
    });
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
