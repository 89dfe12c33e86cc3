/*
 * Toggles a flag on each entry into its zone and turns the fourth raised flag into an offside.
 * Every flag keeps its own `down` state and animation, while the static flagCounter is shared by
 * them all, so the two must change together. A toggle replaces the running animation with a raise
 * or a lowering. The fourth raise instead resets all flags, takes a goal from
 * SP_Script::opponentsScore if there is one, and starts the sign routine.
 */
#include "match/Flag_trigger.h"

#include "match/GoalTrigger_SP.h"
#include "match/SP_Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
constexpr float kFlagStepDegrees = 10;
constexpr int kFlagSteps = 9;
constexpr float kLowerPitch = 0.2f, kRaisePitch = 0.7f, kOffsidePitch = 1;
constexpr double kFlagAnimationStep = 0.015;  // one frame a step at 60 frames per second
constexpr double kSignSeconds = 1.5, kYellowAfterSign = 1;
}  // namespace

void Flag_trigger::onStart() {
    offsideSounds.clear();
    // The sources are used by index, so their order on the sign's object decides which one is the
    // flag sound and which the whistle.
    if (wired(offsideSign, "offsideSign"))
        for (AudioSource* source : offsideSign->object().getComponents<AudioSource>()) offsideSounds.push_back(source);
    if (Scene* scene = object().scene())
        if (SceneObject* door = scene->find("DOOR"))
            if (auto* goal = door->getComponent<GoalTrigger_SP>()) gt = goal->goalIndicator;
    offsideColor = Color::rgba8(255, 255, 0, 80);
    if (wired(offsideSign, "offsideSign")) offsideSign->visible = false;
    // The static counter outlives a scene reload, so it is cleared here. Each flag repeats the
    // reset at its start, which leaves the same result.
    ResetFlagsNOW();
}

void Flag_trigger::ResetFlagsNOW() {
    flagCounter = 0;
    FlagsReset();
}

// Leaves flagCounter alone; call ResetFlagsNOW instead, or the count would no longer match the
// lowered flags.
void Flag_trigger::FlagsReset() {
    Scene* scene = object().scene();
    if (!scene) return;
    for (SceneObject* flag : scene->findAllWithTag("flag")) {
        auto* trigger = flag->getComponent<Flag_trigger>();
        if (!trigger) continue;  // a tagged object without its flag is not one of ours
        trigger->down = false;
        trigger->stopAnimation();
        trigger->setAngle(0);
    }
}

void Flag_trigger::onTriggerEnter(Collider& /*other*/) {
    if (flagCounter < 0 || flagCounter > 4) {
        ResetFlagsNOW();
        logError("flagCounter was -minus, or bigger than 4 (fixed)");
        return;
    }
    if (flagCounter == 4) return;
    stopAnimation();
    if (down) {
        down = false;
        --flagCounter;
        animation_ = startRoutine(FlagHide(kFlagAnimationStep));
        playSound(0, kLowerPitch);
        return;
    }
    down = true;
    ++flagCounter;
    playSound(0, kRaisePitch);
    if (flagCounter != 4) {
        animation_ = startRoutine(FlagShow(kFlagAnimationStep));
        return;
    }
    // Offside: the fourth flag's raise is never shown, every flag drops at once.
    ResetFlagsNOW();
    // Source 0 has just been started for this raise, at 0.7; the offside changes its pitch to 1.
    if (!offsideSounds.empty() && offsideSounds[0]) offsideSounds[0]->pitch = kOffsidePitch;
    if (offsideSounds.size() > 1 && offsideSounds[1]) offsideSounds[1]->play();
    // Decided before the subtraction: a score of 1 drops to 0 and would then look as if no goal
    // had been taken.
    bool yellow = SP_Script::opponentsScore > 0;
    if (yellow) --SP_Script::opponentsScore;
    // The id is not kept in animation_, so a later toggle or reset does not cut the sign short.
    startRoutine(OffsideSignShow(yellow));
}

Routine Flag_trigger::FlagShow(float seconds) {
    for (int i = 1; i <= kFlagSteps; ++i) {
        setAngle(turnSign() * kFlagStepDegrees * static_cast<float>(i));
        co_await wait_game_seconds(seconds);
    }
}

Routine Flag_trigger::FlagHide(float seconds) {
    // Starts at 8 because a fully raised flag already stands at 90 degrees: the steps are 80, 70
    // and so on down to 0.
    for (int i = kFlagSteps - 1; i >= 0; --i) {
        setAngle(turnSign() * kFlagStepDegrees * static_cast<float>(i));
        co_await wait_game_seconds(seconds);
    }
}

Routine Flag_trigger::OffsideSignShow(bool yellowIndicator) {
    if (yellowIndicator && gt) gt->color = offsideColor;
    if (wired(offsideSign, "offsideSign")) offsideSign->visible = true;
    co_await wait_game_seconds(kSignSeconds);
    if (wired(offsideSign, "offsideSign")) offsideSign->visible = false;
    if (yellowIndicator) {
        co_await wait_game_seconds(kYellowAfterSign);
        if (wired(gt, "gt")) gt->color = Color::clear();
    }
}

void Flag_trigger::stopAnimation() {
    if (animation_) stopRoutine(animation_);
    animation_ = {};
}

void Flag_trigger::setAngle(float degrees) {
    Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles({e.x, e.y, degrees});
}

float Flag_trigger::turnSign() const {
    bool mirrored = transform().localScale().x < 0;
    // The two ways of mirroring cancel out: a negative scale together with flipX gives +1, either
    // one alone gives -1.
    if (auto* sprite = object().getComponentInChildren<SpriteRenderer>(true)) mirrored = mirrored != sprite->flipX;
    return mirrored ? -1.0f : 1.0f;
}

void Flag_trigger::playSound(std::size_t index, float pitch) const {
    if (index >= offsideSounds.size() || !offsideSounds[index]) return;
    offsideSounds[index]->pitch = pitch;
    offsideSounds[index]->play();
}

}  // namespace korvalo
