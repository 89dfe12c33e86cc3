#pragma once
// The single-player match controller. It owns the ball: spawns one on a tap of the continue button, decides
// every physics step whether the ball is in turbo, gives a rising turbo ball a sideways aiming help and moves
// it between collision layers 15 (turbo, not falling) and 8 (otherwise). It drives the two flippers from the
// touch regions, shows the scores and handles a lost ball: the opponent scores and the match freezes until
// the next tap.

#include <cstdint>
#include <string>
#include <vector>

#include "game/Layers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class Player_Type_Control_Script;

// The motor value written to a flipper's hinge.
struct JointMotor {
    float motorSpeed = 0;      // degrees per second, counter-clockwise
    float maxMotorTorque = 0;  // mass * units^2 / s^2
};

class SP_Script : public Component {
    K_COMPONENT(SP_Script)
    // The ball in play; empty until the first spawn and once the ball's object is destroyed.
    inline static Ref<RigidBody> ball;
    // The ball's speed is at least turboSpeed; kept while there is no ball.
    inline static bool turboBall = false;
    inline static std::int32_t opponentsScore = 0;
    inline static std::int32_t playerScore = 0;
    // Exclusive upper bound of the aiming-help strength drawn for each rising turbo flight.
    inline static std::int32_t aimingHelpValue = 0;

    Ref<Player_Type_Control_Script> ptcs;  // level set-up: ball look, ambient loop and music
    float flipperPower = 3200;             // flipper motor speed (degrees per second) and maximum torque
    float turboSpeed = 30;                 // units per second from which the ball is in turbo
    float ballSpeed = 0;                   // the ball's speed in the last physics step
    Ref<TextLabel> scoreTextPl;            // shows playerScore
    Ref<TextLabel> scoreTextOp;            // shows opponentsScore
    Ref<Button> clickToContinueButton;     // the continue button
    Ref<HingeJoint> leftFlipper;
    Ref<HingeJoint> rightFlipper;
    Ref<AudioSource> ballSoundSource;  // plays the ball-added and ball-lost clips
    Ref<AudioSource> turboSound;
    Ref<SceneObject> flipperSounds;  // carries the flipper-up and then the flipper-down source
    Ref<UiImage> goalIndicator;      // tinted red after a lost ball
    TemplateRef ballTemplate;        // the ball: rigid body, collider, sprite, glow emitter
    Ref<SpriteRenderer> indicator1;  // turbo lights, shown while the ball is in turbo
    Ref<SpriteRenderer> indicator2;
    Ref<SpriteRenderer> bottomLight;               // lit after a lost ball until the next spawn
    std::vector<Ref<SpriteRenderer>> spawnLights;  // one per spawn point, same order
    std::vector<Ref<SceneObject>> spawnPositions;  // spawn points; only the first two are used
    std::vector<std::string> ball_add_lost;        // [0] ball added, [1] ball lost
    Ref<AudioSource> flipperUpSound;               // taken from flipperSounds when the scene starts
    Ref<AudioSource> flipperDownSound;
    JointMotor newMotor;                    // written to a flipper joint on every flipper action
    Ref<ParticleEmitter> ballGlowParticle;  // the current ball's glow
    Color goalIndicatorLostColor;           // translucent red, set when the scene starts
    std::int32_t posID = 0;                 // spawn point of the current ball
    bool helpRandom = false;                // the next rising turbo flight draws a new help strength
    float tempAimingHelpValue_SP = 0;       // help strength of the current rising turbo flight (whole)

    // Bound to the touch regions: "lu"/"ru" on press, "ld"/"rd" on release. Other strings do nothing.
    void FlipperActions(const std::string& action);
    // Called by the lost-ball zone.
    void DeleteBall();
    // The aiming help and the turbo state, every physics step.
    void BallFeatures();

    void onCreated() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

  private:
    // The continue button's action: spawns a ball if none is in play, then lets time and sound run.
    void StartGame();
    Routine SpawnLight(int id);
};

}  // namespace korvalo
