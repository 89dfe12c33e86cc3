#pragma once
// The two-player match controller. Player 0 sits at the bottom edge of the screen, player 1 at the top; each
// works the pair of flippers at their own end. The scene starts frozen; a tap on the continue button puts a
// ball into play at a random spawn point (or only lets time and sound run again when one is in play). Every
// physics step gravity pulls the ball away from the centre line (y = 0) towards the end of its half, and the
// turbo effects and the aiming help work as in the single-player match.
//
// Wiring: the scene fills the fields below, binds each touch region with bindFlipperControl() and each
// player's keys (with their gamepad) to MP_Flipper_Plus / MP_Flipper_Minus, and hands the controller the
// two-player pre-match dialogue (`helloMP`), which holds the ambient loop and the music.

#include <array>
#include <string>
#include <vector>

#include "match/SP_Script.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class HelloScript_MP;

class MP_Script : public Component {
    K_COMPONENT(MP_Script)
    // Points by player: entry p counts the balls player p has put into the other end's goal (0 to 2; the
    // third ends the match uncounted). Reset when the scene starts.
    inline static std::array<int, 2> lostBalls{0, 0};
    // The ball is at turbo speed; recomputed every physics step while a ball exists.
    inline static bool turboBall = false;
    // The ball in play; empty once a goal has destroyed it.
    inline static Ref<RigidBody> ball;

    float flipperPower = 3200;   // flipper motor speed (degrees per second, with sign) and maximum torque
    int aimingHelpValue_MP = 5;  // exclusive upper bound of the aiming-help factor
    float turboSpeed = 30;       // units per second from which the ball is in turbo
    float ballSpeed = 0;         // the ball's speed in the last physics step
    Ref<Button> clickToContinueButton;               // the continue button, the same as the pause menu's
    std::vector<Ref<HingeJoint>> flippers;           // two per player
    std::vector<Ref<PointerRegion>> controlButtons;  // the touch regions that drive the flippers
    Ref<AudioSource> whistle;                        // the kick-off whistle
    Ref<AudioSource> turboSound;
    Ref<SceneObject> flipperSounds;  // carries the flipper-up and then the flipper-down source
    TemplateRef ballTemplate;        // the ball: rigid body, collider, sprite, glow emitter
    std::vector<Ref<SpriteRenderer>> turboIndicators;  // lamps lit while the ball is in turbo
    std::array<Ref<SpriteRenderer>, 2> bottomLights;   // the goal lights of the two ends, lit by a goal
    std::vector<Ref<SpriteRenderer>> spawnLights;      // one per spawn point, same order
    std::vector<Ref<SceneObject>> spawnPositions;      // where balls appear
    Ref<AudioSource> flipperUpSound;                   // taken from flipperSounds when the scene starts
    Ref<AudioSource> flipperDownSound;
    JointMotor newMotor;                    // given to a flipper on each press or release
    Ref<ParticleEmitter> ballGlowParticle;  // the current ball's glow
    Ref<HelloScript_MP> helloMP;            // holds the ambient loop and the music
    int posID = 0;                          // spawn point of the current ball
    Vec2 normalGravity{0, -9.81f};          // while the ball is in the lower half (or on the centre line)
    Vec2 reversedGravity{0, 9.81f};         // while the ball is in the upper half
    bool helpRandom = false;                // the next rising turbo flight draws a new aiming-help factor
    float tempAimingHelpValue_MP = 0;       // aiming-help factor of the current rising turbo flight

    // Flipper `flipperID` under a positive (Plus) or negative (Minus) motor speed: one swings it up and the
    // other lets it fall back, according to how it is mounted. Each call replaces the flipper's motor.
    void MP_Flipper_Plus(int flipperID);
    void MP_Flipper_Minus(int flipperID);
    // Gravity by the ball's half, turbo and aiming help; every physics step.
    void BallFeatures();

    void onCreated() override;
    void onStart() override;
    void onPhysicsStep() override;

  private:
    // The continue button's action: a ball into play if there is none, then time and sound run again.
    void StartGame();
    void spawnBall();
    Routine SpawnLight(int id);
    void driveFlipper(int flipperID, float motorSpeed, const Ref<AudioSource>& sound);
};

// Binds a touch region to flipper `flipperID` and adds it to `mp.controlButtons`: the first finger down on
// the region swings the flipper up, and it falls back when the last finger on the region comes up, so that
// each player's fingers work their own flippers at the same time. `upIsPlus`: the flipper swings up under
// MP_Flipper_Plus (a flipper mounted the other way round swings up under MP_Flipper_Minus).
void bindFlipperControl(MP_Script& mp, PointerRegion& region, int flipperID, bool upIsPlus);

}  // namespace korvalo
