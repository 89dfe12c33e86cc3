#pragma once
// The pieces of a match that both match scenes build the same way: the pitch's measures, the collision
// layers, a flipper, the ball template, a computer figure, the goal, the LED board, and the touch halves and
// keys that work the flippers. A prefab builds objects with their values and hands back what a scene wires;
// what they do is the components' business.

#include <functional>
#include <string>

#include "match/LED_board.h"
#include "platform/app/KeyBinding.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

// Collision layers of the match besides the ball's two (8 and 15, see SP_Script.h). A rising turbo ball
// passes through the figures but still reaches their kick zones; the flippers meet nothing but the ball.
constexpr int kFlipperLayer = 9;
constexpr int kFigureLayer = 10;
constexpr int kKickZoneLayer = 11;

namespace kit {

// World units. The camera shows x in [-5.625, 5.625] and y in [-10, 10].
inline constexpr float kWallX = 5.3f;
inline constexpr float kTopWallY = 9.6f;
inline constexpr float kGoalHalfWidth = 1.5f;
inline constexpr float kGoalBackY = 10.1f;
inline constexpr float kGoalLineDepth = 9.65f;  // y from which a ball's edge is over the goal line
inline constexpr Vec2 kFunnelTop{5.3f, -5.2f};
inline constexpr Vec2 kFunnelBottom{2.5f, -7.3f};
inline constexpr float kFloorY = -10;
inline constexpr float kBallRadius = 0.3f;

// A flipper on its hinge, made in the rest pose (the joint's angle 0) with the motor holding it down; the
// left one when `left`, else its mirror image. Named "FlipperLeft" or "FlipperRight".
HingeJoint& buildFlipper(Scene& scene, bool left);

// The ball every spawn copies: a bullet body on the ball's layer, tagged "ball", with the first level's
// picture and a glow emitter that the level set-up recolours.
TemplateRef buildBallTemplate();

// A computer figure: where it stands, its role's factors and the rectangle it keeps to.
struct FigureSpec {
    const char* name;
    Vec2 position;
    bool keeper;
    float moveFactor;    // Role_MoveForce_multplr
    float randomFactor;  // Role_Random_multplr
    float left, right, bottom, top;
};
// A figure under `team`: a kinematic body, its movement and limits, a kick zone, the impulse shot's swell,
// and the sprites the level set-up dresses by name ("body", "hands_left"... with "GK_" for the keeper).
SceneObject& buildFigure(Scene& scene, SceneObject& team, const FigureSpec& spec);

// The goal at the top of the pitch, frame and net, with a trigger zone inside the net from just behind the
// goal line, where only the ball gets: a ball bouncing about in the net stays in it and scores once.
struct Goal {
    SceneObject& door;
    SpriteRenderer& sprite;
};
Goal buildGoal(Scene& scene, const std::string& name);

// The LED board at the bottom of the canvas: a score window at each end and, between them, a window in
// which `caption` scrolls, lettered in the board's own LEDs.
struct LedBoard {
    TextLabel& playerScore;
    TextLabel& opponentScore;
    TextLabel& caption;
    LED_board& led;
};
LedBoard buildLedBoard(Scene& scene, SceneObject& canvas, const std::string& caption);

// A screen half under `canvas` that calls `press` when a finger or the mouse goes down on it and `release`
// when it comes up.
void addTouchHalf(Scene& scene, SceneObject& canvas, const std::string& name, bool left,
                  std::function<void()> press, std::function<void()> release);
// A key (with its gamepad button) that does the same.
void addFlipperKey(Scene& scene, SceneObject& parent, const std::string& name, Key key,
                   std::function<void()> press, std::function<void()> release);

}  // namespace kit
}  // namespace korvalo
