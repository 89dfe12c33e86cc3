/*
 * Takes a two-player match from a frozen scene to a ball in play and then steers that ball. The
 * start stops time and arms the continue button, whose listener spawns a ball if needed and lets
 * time run. Spawning puts the new body in the static `ball`, which each physics step reads for
 * gravity, turbo and aiming help. Flipper input takes a separate path, straight to the hinge
 * motors.
 */
#include "two_player/MP_Script.h"

#include "match/BallTurbo.h"
#include "menus/PauseMenuScript.h"
#include "opponents/PlayerMoveScript.h"
#include "opponents/TrainerLookAt.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenery/SnowMan_Hit.h"
#include "two_player/HelloScript_MP.h"

namespace korvalo {
namespace {

void setVisible(const Ref<SpriteRenderer>& sprite, bool visible) {
    if (sprite) sprite->visible = visible;
}

// A template, because the turbo lamps are a vector and the goal lights a fixed array of two.
template <class Lamps>
void setAllVisible(const Lamps& lamps, bool visible) {
    for (const Ref<SpriteRenderer>& lamp : lamps) setVisible(lamp, visible);
}

}  // namespace

void MP_Script::onCreated() { engine().time().targetFrameRate = 60; }

void MP_Script::onStart() {
    // The score is static and outlives the component, so without this an earlier match's points
    // would carry over.
    lostBalls = {0, 0};
    engine().time().timeScale = 0;
    if (wired(flipperSounds, "flipperSounds")) {
        // The order of the sources on the object decides their roles. A missing one leaves its
        // reference empty, and driveFlipper() then plays nothing.
        auto sources = flipperSounds->getComponents<AudioSource>();
        if (sources.size() > 0) flipperUpSound = sources[0];
        if (sources.size() > 1) flipperDownSound = sources[1];
    }
    setAllVisible(turboIndicators, false);
    if (wired(clickToContinueButton, "clickToContinueButton")) {
        Ref<MP_Script> self = this;
        clickToContinueButton->addListener([self] {
            if (!self) return;
            self->StartGame();
            if (self->clickToContinueButton) self->clickToContinueButton->object().setActive(false);
        });
    }
    newMotor = {0, flipperPower};
}

void MP_Script::StartGame() {
    if (!ball) spawnBall();
    if (wired(helloMP, "helloMP")) {
        if (helloMP->loopSoundSource) helloMP->loopSoundSource->resume();
        if (helloMP->musicSource) helloMP->musicSource->resume();
    }
    engine().time().timeScale = PauseMenuScript::gamePlayTimeScaleValue;
}

void MP_Script::spawnBall() {
    const auto count = static_cast<int>(spawnPositions.size());
    // A scene built without them: play goes on without a ball rather than reading past an empty list.
    if (!wired(spawnPositions, "spawnPositions", "no ball is put into play at the kick-off") ||
        !wired(ballTemplate, "ballTemplate", "no ball is put into play at the kick-off"))
        return;
    posID = engine().random().range(0, count);
    const Ref<SceneObject>& spawn = spawnPositions[static_cast<std::size_t>(posID)];
    // Leaving here comes before the whistle and before any shared reference changes, so `ball`
    // stays empty and BallFeatures() does nothing.
    if (!spawn) {
        logError("two-player kick-off: spawn point " + std::to_string(posID) +
                 " is gone, so no ball is put into play");
        return;
    }
    if (wired(whistle, "whistle")) whistle->play();
    SceneObject& made = object().scene()->instantiate(*ballTemplate, spawn->transform().position(), 0);
    made.tag = "ball";
    ball = made.getComponent<RigidBody>();
    if (auto* sprite = made.getComponent<SpriteRenderer>())
        sprite->picture = HelloScript_MP::currentBallSprite;
    if (auto* glow = made.getComponent<ParticleEmitter>())
        glow->texture = HelloScript_MP::currentBallGlowTexture;
    // Other scripts follow the ball through statics of their own, so each of them has to be
    // pointed at the new one.
    PlayerMoveScript::ball = ball;
    // The coach and the New Year's snowman watch the ball in play.
    TrainerLookAt::ballTargetTrainer = made;
    SnowMan_Hit::ballTargetSnowman = made;
    ballGlowParticle = made.getComponentInChildren<ParticleEmitter>();
    startRoutine(SpawnLight(posID));
    setAllVisible(bottomLights, false);
}

Routine MP_Script::SpawnLight(int id) {
    // With fewer lights than spawn points the reference is empty, and setVisible() ignores it.
    Ref<SpriteRenderer> light = id < static_cast<int>(spawnLights.size()) ? spawnLights[id] : nullptr;
    setVisible(light, true);
    // This is game time: at the kick-off the scale is still 0, so the wait runs down only once
    // StartGame() has restored it.
    co_await wait_game_seconds(2.5);
    setVisible(light, false);
}

void MP_Script::MP_Flipper_Plus(int flipperID) { driveFlipper(flipperID, flipperPower, flipperUpSound); }

void MP_Script::MP_Flipper_Minus(int flipperID) { driveFlipper(flipperID, -flipperPower, flipperDownSound); }

// Plus passes 3200 and Minus -3200 at the default power, with a torque limit of 3200 both times.
// The sound comes before the range check, so an ID outside the list is heard but moves nothing.
void MP_Script::driveFlipper(int flipperID, float motorSpeed, const Ref<AudioSource>& sound) {
    if (sound) sound->play();
    newMotor.motorSpeed = motorSpeed;
    newMotor.maxMotorTorque = flipperPower;
    if (flipperID < 0 || flipperID >= static_cast<int>(flippers.size())) return;
    if (const Ref<HingeJoint>& joint = flippers[static_cast<std::size_t>(flipperID)]) {
        joint->setMaxMotorTorque(newMotor.maxMotorTorque);
        joint->setMotorSpeed(newMotor.motorSpeed);
    }
}

void MP_Script::onPhysicsStep() { BallFeatures(); }

void MP_Script::BallFeatures() {
    if (!ball) return;
    // A ball exactly on the centre line falls towards player 0.
    object().scene()->system<PhysicsScene>().setGravity(ball->position().y > 0 ? reversedGravity
                                                                               : normalGravity);

    ballSpeed = ball->velocity().length();
    // The threshold itself counts: a velocity of (18, 24) has length 30 and is turbo.
    turboBall = ballSpeed >= turboSpeed;
    showTurbo(turboBall, ballGlowParticle, turboSound, turboIndicators);
    // The help pulls only shots that rise towards player 1's goal.
    aimingHelp(*ball, turboBall, aimingHelpValue_MP, helpRandom, tempAimingHelpValue_MP);
}

void bindFlipperControl(MP_Script& mp, PointerRegion& region, int flipperID, bool upIsPlus) {
    mp.controlButtons.emplace_back(region);
    // The callbacks outlive this call, so they keep references they can test instead of the
    // parameters themselves.
    Ref<MP_Script> controller = mp;
    Ref<PointerRegion> self = region;
    region.onPress = [controller, self, flipperID, upIsPlus](int) {
        // A second finger on a region already held changes nothing.
        if (!controller || !self || self->heldPointers().size() != 1) return;
        if (upIsPlus)
            controller->MP_Flipper_Plus(flipperID);
        else
            controller->MP_Flipper_Minus(flipperID);
    };
    region.onRelease = [controller, self, flipperID, upIsPlus](int) {
        // With two fingers down, lifting one leaves one held and the flipper stays up; only an
        // empty list lets it fall.
        if (!controller || !self || !self->heldPointers().empty()) return;
        if (upIsPlus)
            controller->MP_Flipper_Minus(flipperID);
        else
            controller->MP_Flipper_Plus(flipperID);
    };
}

}  // namespace korvalo
