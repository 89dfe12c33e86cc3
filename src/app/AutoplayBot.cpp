#include "app/AutoplayBot.h"

#include <cmath>

#include "menus/MainMenuScript.h"
#include "menus/PauseMenuScript.h"
#include "platform/app/Input.h"
#include "platform/core/Canvas.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"

namespace korvalo {
namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

void AutoplayBot::onFrame() {
    if (passMainMenu()) return;
    const MatchHooks* match = object().scene()->findSystem<MatchHooks>();
    if (!match) return;
    if (closePauseMenu()) return;
    tapWhenDue(*match);
    sides_.resize(match->flippers.size());
    RigidBody* ball = match->ball ? match->ball() : nullptr;
    for (std::size_t i = 0; i < match->flippers.size(); ++i)
        work(ball, match->flippers[i], sides_[i], fingerOf(static_cast<int>(i)));
}

void AutoplayBot::tapWhenDue(const MatchHooks& match) {
    if (releaseTap_) {
        input().queuePointer(kTapFinger, tapAt_, false);
        releaseTap_ = false;
        return;
    }
    SceneObject* button = match.buttonToTap ? match.buttonToTap() : nullptr;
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
    // A start button already pressed (by the bot or by a script that drives the menus): the match is on
    // its way, and a second press would start the other match as well.
    const bool starting = menu->asyncSceneLoad || (menu->startAnim && menu->startAnim->isPlaying());
    if (startPressed_ || starting || ++menuShownFor_ < menuDelay) return true;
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

bool AutoplayBot::findPressPoint(Side& side, const BotFlipper& flipper) {
    if (side.found) return true;
    Scene& scene = *object().scene();
    SceneObject* region = flipper.touchRegion.get();
    const auto* rect = region ? region->getComponent<UiRect>() : nullptr;
    if (!rect) return false;
    // Near the region's screen edge, where a thumb rests, and clear of the board and every button.
    const CanvasRect r = rect->canvasRect();
    const bool upper = r.y + 0.5f * r.height < 0.5f * kCanvasHeight;
    for (float down = 0.85f; down > 0.1f; down -= 0.05f)
        for (float across : {0.5f, 0.3f, 0.7f}) {
            const Vec2 p{r.x + r.width * across, r.y + r.height * (upper ? 1 - down : down)};
            if (uiInput().targetAt(scene, p) == region) {
                side.point = p;
                side.found = true;
                return true;
            }
        }
    return false;
}

AutoplayBot::BallView AutoplayBot::viewFrom(const BotFlipper& flipper, RigidBody& ball) {
    // The ball in the flipper's resting frame: u along the blade from the hinge to the tip, w above it.
    const Transform& transform = flipper.hinge->transform();
    Vec2 hinge = transform.position().xy();
    Vec2 at = ball.transform().position().xy();
    Vec2 velocity = ball.velocity();
    float angle = transform.rotationZ() * kDegToRad;
    const bool bladeRight = flipper.bladeSign > 0;
    Vec2 along{std::cos(angle), std::sin(angle)};
    if (!bladeRight) along = along * -1.0f;
    Vec2 normal{-along.y, along.x};
    if (!bladeRight) normal = normal * -1.0f;
    Vec2 d = at - hinge;
    BallView view;
    view.u = d.x * along.x + d.y * along.y;
    view.w = d.x * normal.x + d.y * normal.y;
    // Positive while the ball flies off towards the centre line.
    view.towardsCentre = hinge.y < 0 ? velocity.y : -velocity.y;
    return view;
}

void AutoplayBot::press(Side& side, int finger) {
    input().queuePointer(finger, side.point, true);
    side.heldFor = 0;
    ++flicks_;
}

int AutoplayBot::draw(const int (&bounds)[2]) {
    if (!seeded_) {
        random_.seed(seed);
        seeded_ = true;
    }
    if (bounds[1] <= bounds[0]) return bounds[0];
    return std::uniform_int_distribution<int>(bounds[0], bounds[1])(random_);
}

void AutoplayBot::work(RigidBody* ball, const BotFlipper& flipper, Side& side, int finger) {
    if (!flipper.hinge) return;
    if (style == Style::NearBall) {
        workNearBall(ball, flipper, side, finger);
        return;
    }
    if (side.heldFor >= 0) {
        if (++side.heldFor >= holdFrames) {
            input().queuePointer(finger, side.point, false);
            side.heldFor = -1;
            side.downFor = 0;
        }
        return;
    }
    ++side.downFor;
    if (!ball || side.downFor < restFrames) return;
    const BallView v = viewFrom(flipper, *ball);
    const bool due = v.u >= strikeFrom && v.u <= strikeTo && v.w > 0 && v.w < 0.9f && v.towardsCentre < 3;
    if (due && findPressPoint(side, flipper)) press(side, finger);
}

void AutoplayBot::workNearBall(RigidBody* ball, const BotFlipper& flipper, Side& side, int finger) {
    if (side.heldFor >= 0) {
        if (++side.heldFor >= side.holdFor) {
            input().queuePointer(finger, side.point, false);
            side.heldFor = -1;
            side.downFor = 0;
        }
        return;
    }
    ++side.downFor;
    // Once the player has seen the ball coming, the press follows after the reaction time, wherever the
    // ball has got to by then.
    if (side.noticedFor >= 0) {
        if (++side.noticedFor >= side.reaction && findPressPoint(side, flipper)) {
            side.noticedFor = -1;
            side.holdFor = draw(nearHoldFrames);
            side.away = false;
            press(side, finger);
        }
        return;
    }
    if (!ball) return;
    const BallView v = viewFrom(flipper, *ball);
    const bool over = v.u >= -0.3f && v.u <= strikeTo + 0.4f && v.w > -0.2f;
    // A ball coming down anywhere over the flipper, not yet at the blade's far side; a ball that lies or
    // rolls on the flipper counts too.
    const bool near = over && v.w < nearReach && v.towardsCentre < 1;
    if (!over || v.w > nearReach + 1) side.away = true;
    if (!near || (!side.away && side.downFor < nearRestFrames)) return;
    side.noticedFor = 0;
    side.reaction = draw(reactionFrames);
}

}  // namespace korvalo
