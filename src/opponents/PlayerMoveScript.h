#pragma once
// A computer figure's movement: it shadows the ball sideways, wanders a little at random, never chases the
// ball up or down the pitch, falls back towards the middle when the ball is deep in the player's half, and
// turns to face the ball. Speed and wander come from the level and difficulty (class-wide) and from the
// figure's role (set per figure in the scene).

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class PlayerMoveScript : public Component {
    K_COMPONENT(PlayerMoveScript)
    // Number of the current level (0 to 5).
    inline static int playerType = 0;
    // The ball in play, published by the match controller at every spawn.
    inline static Ref<RigidBody> ball;
    // Speed and wander factors of the current level and difficulty.
    inline static float PlType_MoveForce_multplr = 1;
    inline static float PlType_Random_multplr = 1;

    Ref<RigidBody> player;                   // the figure's own body, taken when the scene starts
    float Role_MoveForce_multplr = 1;        // speed factor of this figure's role
    float Role_Random_multplr = 1;           // wander factor of this figure's role
    float individual_MoveForce_multplr = 1;  // effective speed factor F
    float individualRandom_multplr = 1;      // effective wander range R
    float ballPosX = 0;                      // world x of the ball, last frame
    float playerPosX = 0;                    // world x of the figure, last frame
    float distanceX = 0;                     // horizontal gap to the target with the wander, last frame
    Vec2 moveDirection;                      // from the figure to the ball, last frame
    float randomAmountX = 0;                 // horizontal wander, redrawn every 0.65 s of game time
    float randomAmountY = 0;                 // vertical wander, redrawn with it

    // Recomputes the effective factors from the class-wide and the role factors.
    void CalcSpecs();
    // Draws a new wander in [-R, R] for x and y.
    void GenerateRandom();
    // The movement law, once a frame.
    void PlayersMovement();

    void onStart() override;
    void onFrame() override;
};

}  // namespace korvalo
