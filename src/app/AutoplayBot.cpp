#include "app/AutoplayBot.h"

#include <cmath>

#include "match/SP_Script.h"
#include "menus/MainMenuScript.h"
#include "platform/core/Scene.h"

namespace korvalo {

void AutoplayBot::onFrame() {
    if (passMainMenu()) return;
    if (!sp_) sp_ = object().scene()->findObjectOfType<SP_Script>();
    if (!sp_) return;
    SP_Script& sp = *sp_;
    Button* button = sp.clickToContinueButton.get();
    if (button && button->isActiveAndEnabled()) {
        // A human takes a moment to tap; frame hooks run while the match is frozen.
        if (++continueShownFor_ >= continueDelay) {
            continueShownFor_ = 0;
            ++continues_;
            button->click();
        }
    } else {
        continueShownFor_ = 0;
    }
    work(sp, left_, true);
    work(sp, right_, false);
}

void AutoplayBot::work(SP_Script& sp, Side& side, bool left) {
    const Ref<HingeJoint>& joint = left ? sp.leftFlipper : sp.rightFlipper;
    if (!joint) return;
    const char* up = left ? "lu" : "ru";
    const char* down = left ? "ld" : "rd";
    if (side.heldFor >= 0) {
        if (++side.heldFor >= holdFrames) {
            sp.FlipperActions(down);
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
    if (onBlade && velocity.y < 3) {
        sp.FlipperActions(up);
        side.heldFor = 0;
        ++flicks_;
    }
}

}  // namespace korvalo

namespace korvalo {

// Passing the main menu. Like a player, the bot closes the open panels one by one (the options panel opens
// by itself on a first launch), then presses "1  PLAYER" once; the menu's start routine loads the match.
bool AutoplayBot::passMainMenu() {
    auto* menu = object().scene()->findObjectOfType<MainMenuScript>();
    if (!menu) return false;
    if (startPressed_ || ++menuShownFor_ < menuDelay) return true;
    menuShownFor_ = 0;
    auto shown = [](const Ref<SceneObject>& panel) { return panel && panel->activeInHierarchy(); };
    if (shown(menu->OptionsMenu) || shown(menu->AboutMenu) || shown(menu->Dialogue) ||
        (menu->med && !menu->med->menuShown())) {
        menu->AndroidBackButton();
        return true;
    }
    if (!menu->startSP_ButtonText) return true;
    if (auto* start = menu->startSP_ButtonText->object().parent()->getComponent<Button>()) {
        startPressed_ = true;
        start->click();
    }
    return true;
}

}  // namespace korvalo
