#include "app/AutoplayBot.h"

#include <cmath>

#include "match/GameEnded_SP.h"
#include "match/SP_Script.h"
#include "menus/MainMenuScript.h"
#include "menus/PauseMenuScript.h"
#include "opponents/HelloScript_SP.h"
#include "platform/app/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "scenes/kit/MatchPanels.h"

namespace korvalo {
namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void AutoplayBot::onFrame() {
    if (passMainMenu()) return;
    if (!sp_) sp_ = object().scene()->findObjectOfType<SP_Script>();
    if (!sp_) return;
    if (closePauseMenu()) return;
    tapWhenDue();
    work(*sp_, left_, true);
    work(*sp_, right_, false);
}

SceneObject* AutoplayBot::shownButton() const {
    Scene& scene = *object().scene();
    if (auto* hello = scene.findObjectOfType<HelloScript_SP>(); hello && shown(hello->HelloCanvas))
        return scene.find(kPreMatchConfirmPath);
    if (auto* end = scene.findObjectOfType<GameEnded_SP>(); end && shown(end->endGameDialogue))
        return scene.find(kFastRestartPath);
    Button* button = sp_->clickToContinueButton.get();
    return button && button->isActiveAndEnabled() ? &button->object() : nullptr;
}

void AutoplayBot::tapWhenDue() {
    if (releaseTap_) {
        input().queuePointer(kTapFinger, tapAt_, false);
        releaseTap_ = false;
        return;
    }
    SceneObject* button = shownButton();
    if (!button || button != waitingFor_.get()) {
        waitingFor_ = button;
        shownFor_ = 0;
        return;
    }
    // A human takes a moment to tap; frame hooks run while the match is frozen.
    if (++shownFor_ < continueDelay) return;
    const auto* rect = button->getComponent<UiRect>();
    if (!rect) return;
    tapAt_ = rect->canvasRect().centre();
    input().queuePointer(kTapFinger, tapAt_, true);
    releaseTap_ = true;
    waitingFor_ = nullptr;
    ++taps_;
}

// A pause menu that opened without the bot (the window lost focus) is closed with the back key, layer by layer,
// as a player would; the continue button then brings the match back.
bool AutoplayBot::closePauseMenu() {
    auto* menu = object().scene()->findObjectOfType<PauseMenuScript>();
    if (!menu || !(shown(menu->PauseMenu) || shown(menu->OptionsMenu) || shown(menu->Dialogue))) {
        pauseShownFor_ = 0;
        return false;
    }
    if (releaseTap_) {
        input().queuePointer(kTapFinger, tapAt_, false);
        releaseTap_ = false;
    }
    if (++pauseShownFor_ >= continueDelay) {
        pauseShownFor_ = 0;
        input().queueKey(Key::Back, true);
        input().queueKey(Key::Back, false);
    }
    return true;
}

// Like a player, the bot closes the open panels one by one with the back key (the options panel opens by
// itself on a first launch), then taps "1  PLAYER" once; the menu's start routine loads the match.
bool AutoplayBot::passMainMenu() {
    auto* menu = object().scene()->findObjectOfType<MainMenuScript>();
    if (!menu) return false;
    if (releaseTap_) {
        input().queuePointer(kTapFinger, tapAt_, false);
        releaseTap_ = false;
        return true;
    }
    if (startPressed_ || ++menuShownFor_ < menuDelay) return true;
    menuShownFor_ = 0;
    if (shown(menu->OptionsMenu) || shown(menu->AboutMenu) || shown(menu->Dialogue) ||
        (menu->med && !menu->med->menuShown())) {
        input().queueKey(Key::Back, true);
        input().queueKey(Key::Back, false);
        return true;
    }
    if (!menu->startSP_ButtonText) return true;
    const auto* rect = menu->startSP_ButtonText->object().parent()->getComponent<UiRect>();
    if (!rect) return true;
    tapAt_ = rect->canvasRect().centre();
    input().queuePointer(kTapFinger, tapAt_, true);
    releaseTap_ = true;
    startPressed_ = true;
    ++taps_;
    return true;
}

bool AutoplayBot::findPressPoint(Side& side, bool left) {
    if (side.found) return true;
    Scene& scene = *object().scene();
    SceneObject* half = scene.find(left ? "Canvas/TouchLeft" : "Canvas/TouchRight");
    const auto* rect = half ? half->getComponent<UiRect>() : nullptr;
    if (!rect) return false;
    // Low in the half, where a thumb rests, and clear of the board and every button.
    const CanvasRect r = rect->canvasRect();
    for (float down = 0.85f; down > 0.1f; down -= 0.05f)
        for (float across : {0.5f, 0.3f, 0.7f}) {
            const Vec2 p{r.x + r.width * across, r.y + r.height * down};
            if (uiInput().targetAt(scene, p) == half) {
                side.point = p;
                side.found = true;
                return true;
            }
        }
    return false;
}

void AutoplayBot::work(SP_Script& sp, Side& side, bool left) {
    const Ref<HingeJoint>& joint = left ? sp.leftFlipper : sp.rightFlipper;
    if (!joint) return;
    const int finger = left ? kLeftFinger : kRightFinger;
    if (side.heldFor >= 0) {
        if (++side.heldFor >= holdFrames) {
            input().queuePointer(finger, side.point, false);
            side.heldFor = -1;
            side.downFor = 0;
        }
        return;
    }
    ++side.downFor;
    if (!SP_Script::ball || side.downFor < restFrames) return;
    // The ball in the flipper's resting frame: u along the blade from the hinge to the tip, w above it.
    const Transform& flipper = joint->transform();
    Vec2 hinge = flipper.position().xy();
    Vec2 ball = SP_Script::ball->transform().position().xy();
    Vec2 velocity = SP_Script::ball->velocity();
    float angle = flipper.rotationZ() * kDegToRad;
    Vec2 along{std::cos(angle), std::sin(angle)};
    if (!left) along = along * -1.0f;
    Vec2 normal{-along.y, along.x};
    if (!left) normal = normal * -1.0f;
    Vec2 d = ball - hinge;
    float u = d.x * along.x + d.y * along.y;
    float w = d.x * normal.x + d.y * normal.y;
    bool onBlade = u >= strikeFrom && u <= strikeTo && w > 0 && w < 0.9f;
    if (onBlade && velocity.y < 3 && findPressPoint(side, left)) {
        input().queuePointer(finger, side.point, true);
        side.heldFor = 0;
        ++flicks_;
    }
}

}  // namespace korvalo
