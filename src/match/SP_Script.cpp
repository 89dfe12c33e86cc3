/*
 * Runs the single-player match as a cycle of frozen and running time. onStart clears the scores
 * and stops the clock; the continue button calls StartGame, which puts a ball into play if there
 * is none and lets time run. Physics steps then measure the ball for turbo and aiming help, and
 * frames copy the scores to their labels. DeleteBall counts a loss, freezes time and shows the
 * button again. The scores are static because the goal, the flags and the match end use them too.
 */
#include "match/SP_Script.h"

#include <array>

#include "match/BallTurbo.h"

#include "menus/PauseMenuScript.h"
#include "opponents/PlayerMoveScript.h"
#include "opponents/Player_Type_Control_Script.h"
#include "opponents/TrainerLookAt.h"
#include "platform/core/Engine.h"
#include "scenery/SnowMan_Hit.h"

namespace korvalo {
namespace {

void setVisible(const Ref<SpriteRenderer>& sprite, bool visible) {
    if (sprite) sprite->visible = visible;
}

}  // namespace

// At this rate a frame lasts about 0.0167 s, just over the flags' 0.015 s step, so at normal time
// scale each step gets its own frame.
void SP_Script::onCreated() { engine().time().targetFrameRate = 60; }

void SP_Script::onStart() {
    Scene& scene = *object().scene();
    PhysicsScene::defaultGravity = {0, -9.81f};
    scene.system<PhysicsScene>().setGravity(PhysicsScene::defaultGravity);
    // Static values survive a scene reload, so a new match has to clear them.
    opponentsScore = 0;
    playerScore = 0;
    engine().time().timeScale = 0;
    if (wired(flipperSounds, "flipperSounds")) {
        auto sources = flipperSounds->getComponents<AudioSource>();
        if (sources.size() > 0) flipperUpSound = sources[0];
        if (sources.size() > 1) flipperDownSound = sources[1];
    }
    goalIndicatorLostColor = Color::rgba8(255, 0, 0, 80);
    setVisible(bottomLight, false);
    setVisible(indicator1, false);
    setVisible(indicator2, false);
    if (wired(clickToContinueButton, "clickToContinueButton"))
        clickToContinueButton->addListener([this] {
            StartGame();
            if (wired(clickToContinueButton, "clickToContinueButton")) clickToContinueButton->object().setActive(false);
        });
    newMotor = {0, flipperPower};
}

void SP_Script::StartGame() {
    // With a ball still in play the whole block is skipped: sound and clock resume, and no second
    // ball appears.
    if (!ball) {
        if (wired(ballSoundSource, "ballSoundSource") && !ball_add_lost.empty()) {
            ballSoundSource->clip = ball_add_lost[0];
            ballSoundSource->play();
        }
        // Draws 0 or 1; the same index picks the spawn position and the light that marks it.
        posID = engine().random().range(0, 2);
        if (wired(ballTemplate, "ballTemplate", "no ball is put into play") &&
            wired(spawnPositions, "spawnPositions", "no ball is put into play") &&
            posID < static_cast<int>(spawnPositions.size()) && spawnPositions[posID]) {
            Vec3 at = spawnPositions[posID]->transform().position();
            SceneObject& made = object().scene()->instantiate(*ballTemplate, at, 0);
            made.tag = "ball";
            ball = made.getComponent<RigidBody>();
            if (wired(ptcs, "ptcs")) {
                if (auto* sprite = made.getComponent<SpriteRenderer>())
                    sprite->picture = ptcs->currentBallSprite;
                if (auto* glow = made.getComponent<ParticleEmitter>())
                    glow->texture = ptcs->currentBallGlowTexture;
            }
            // These static references have to be renewed for every ball, since the previous one
            // was destroyed in the lost-ball zone.
            PlayerMoveScript::ball = ball;
            TrainerLookAt::ballTargetTrainer = made;
            SnowMan_Hit::ballTargetSnowman = made;
            ballGlowParticle = made.getComponentInChildren<ParticleEmitter>();
        }
        startRoutine(SpawnLight(posID));
        setVisible(bottomLight, false);
        if (wired(goalIndicator, "goalIndicator")) goalIndicator->color = Color::clear();
    }
    if (wired(ptcs, "ptcs")) {
        if (ptcs->loopSoundSource) ptcs->loopSoundSource->resume();
        if (ptcs->musicSource) ptcs->musicSource->resume();
    }
    // Time was stopped until now, so the spawn light's 2.5 seconds of game time only begin to run
    // here.
    engine().time().timeScale = PauseMenuScript::gamePlayTimeScaleValue;
}

Routine SP_Script::SpawnLight(int id) {
    // A missing light becomes null, which setVisible ignores.
    Ref<SpriteRenderer> light = id < static_cast<int>(spawnLights.size()) ? spawnLights[id] : nullptr;
    setVisible(light, true);
    co_await wait_game_seconds(2.5);
    setVisible(light, false);
}

void SP_Script::FlipperActions(const std::string& action) {
    Ref<HingeJoint> joint;
    Ref<AudioSource> sound;
    // The flippers mirror each other, so the same move needs opposite signs: with a power of 100,
    // "lu" sets +100 and "ru" -100. The power also serves as the torque limit.
    if (action == "lu") {
        newMotor.motorSpeed = flipperPower;
        joint = leftFlipper;
        sound = flipperUpSound;
    } else if (action == "ld") {
        newMotor.motorSpeed = -flipperPower;
        joint = leftFlipper;
        sound = flipperDownSound;
    } else if (action == "ru") {
        newMotor.motorSpeed = -flipperPower;
        joint = rightFlipper;
        sound = flipperUpSound;
    } else if (action == "rd") {
        newMotor.motorSpeed = flipperPower;
        joint = rightFlipper;
        sound = flipperDownSound;
    } else {
        // An unknown action leaves before newMotor or a joint is touched.
        return;
    }
    newMotor.maxMotorTorque = flipperPower;
    if (joint) {
        joint->setMaxMotorTorque(newMotor.maxMotorTorque);
        joint->setMotorSpeed(newMotor.motorSpeed);
    }
    if (sound) sound->play();
}

void SP_Script::onPhysicsStep() { BallFeatures(); }

void SP_Script::BallFeatures() {
    if (!ball) return;
    ballSpeed = ball->velocity().length();
    // The threshold itself counts as turbo: a velocity of (3, 4) has length 5 and is turbo when
    // turboSpeed is 5.
    turboBall = ballSpeed >= turboSpeed;
    showTurbo(turboBall, ballGlowParticle, turboSound, std::array{indicator1, indicator2});
    aimingHelp(*ball, turboBall, aimingHelpValue, helpRandom, tempAimingHelpValue_SP);
}

void SP_Script::onFrame() {
    if (wired(scoreTextPl, "scoreTextPl")) scoreTextPl->text = std::to_string(playerScore);
    if (wired(scoreTextOp, "scoreTextOp")) scoreTextOp->text = std::to_string(opponentsScore);
}

void SP_Script::DeleteBall() {
    if (wired(ballSoundSource, "ballSoundSource") && ball_add_lost.size() > 1) {
        ballSoundSource->clip = ball_add_lost[1];
        ballSoundSource->play();
    }
    ++opponentsScore;
    // The light and the red indicator stay on while time is frozen, until StartGame clears them
    // for the next ball.
    setVisible(bottomLight, true);
    if (wired(goalIndicator, "goalIndicator")) goalIndicator->color = goalIndicatorLostColor;
    engine().time().timeScale = 0;
    if (wired(clickToContinueButton, "clickToContinueButton")) clickToContinueButton->object().setActive(true);
    // Paused, not stopped, so that StartGame can resume the loop; the music is left alone.
    if (wired(ptcs, "ptcs") && ptcs->loopSoundSource) ptcs->loopSoundSource->pause();
}

}  // namespace korvalo
