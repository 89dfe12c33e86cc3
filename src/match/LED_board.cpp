#include "match/LED_board.h"

#include "localisation/LS.h"
#include "opponents/HelloScript_SP.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
// A pass ends when the text's right end is this far from the window's left edge.
constexpr float kPassEnd = 5;
}  // namespace

void LED_board::onStart() {
    rt = object().getComponent<UiRect>();
    if (wired(rt, "rt")) rt->anchoredPosition = startPoint;
    if (auto* label = object().getComponent<TextLabel>()) width = label->preferredWidth();
}

void LED_board::onFrame() {
    if (!moveEnabled || width == 0 || !rt) return;
    float x = rt->anchoredPosition.x;
    if (x > kPassEnd - width)
        rt->anchoredPosition.x -= speed * static_cast<float>(engine().time().deltaTime);
    else
        rt->anchoredPosition = startPoint;
}

Routine LED_board::GoalText() {
    moveEnabled = false;
    if (wired(rt, "rt")) rt->anchoredPosition = goalPoint;
    // The goal text stands centred in the rectangle at the goal point; the names scroll by their left end.
    if (wired(teamNameText, "teamNameText")) {
        teamNameText->text = LS::goalText;
        teamNameText->alignment = TextAlign::MiddleCenter;
    }
    co_await wait_game_seconds(2.5);
    if (wired(teamNameText, "teamNameText")) {
        teamNameText->text = HelloScript_SP::teamNameTextForBoard;
        teamNameText->alignment = TextAlign::MiddleLeft;
    }
    moveEnabled = true;
}

void LED_board::GoalTextStarter() { startRoutine(GoalText()); }

}  // namespace korvalo
