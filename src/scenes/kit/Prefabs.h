#pragma once
// The pieces of a match that both match scenes build the same way: the pitch's measures, the flippers, the
// ball template, a computer figure, the goals, the walls and funnels, the lamps and spawn points, the LED board,
// and the touch regions and keys that work the flippers. A prefab builds objects with their values and hands
// back what a scene wires; what they do is the components' business.
//
// One piece, two ends: every piece that stands at one end of the pitch takes that end as a parameter. Its
// measures are stated for the bottom end; the top end's piece is mirrored in y (x stays, so "left" is always
// the screen's left) and its art is turned by half a turn, so that it faces the player at the top edge.
// The collision layers are in game/Layers.h and the draw orders in kit/DrawOrder.h.

#include <functional>
#include <string>
#include <vector>

#include "game/Layers.h"
#include "match/LED_board.h"
#include "platform/app/KeyBinding.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo::kit {

// World units. The camera shows x in [-5.625, 5.625] and y in [-10, 10]; the centre line is y = 0.
inline constexpr float kWallX = 5.3f;
inline constexpr float kTopWallY = 9.6f;
inline constexpr float kGoalHalfWidth = 1.5f;
inline constexpr float kGoalBackY = 10.1f;
inline constexpr float kGoalLineDepth = 9.65f;  // y from which a ball's edge is over the goal line
inline constexpr Vec2 kFunnelTop{5.3f, -5.2f};
inline constexpr Vec2 kFunnelBottom{2.5f, -7.3f};
inline constexpr float kFloorY = -10;
inline constexpr float kBallRadius = 0.3f;

// The end of the pitch a piece belongs to: the bottom edge of the screen (the single player, player 0) or
// the top edge (player 1).
enum class End { Bottom, Top };
// A point stated for the bottom end, at `end`.
constexpr Vec2 atEnd(End end, Vec2 bottom) { return end == End::Bottom ? bottom : Vec2{bottom.x, -bottom.y}; }

// A flipper on its hinge, made in the rest pose (the joint's angle 0) with the motor holding it down towards
// its drain. `liftSign` is the sign of the motor speed that swings it up into play: a flipper's press gives
// its hinge liftSign * power, its release the opposite. Its blade runs from the hinge along the flipper's own
// x axis times `bladeSign`.
struct Flipper {
    HingeJoint& hinge;
    float liftSign;
    float bladeSign;
};
// The two flippers at `end`, left and right as the screen shows them, with their tips inwards. Named
// "FlipperLeft" and "FlipperRight" at the bottom, "FlipperTopLeft" and "FlipperTopRight" at the top.
struct FlipperPair {
    Flipper left;
    Flipper right;
};
FlipperPair buildFlipperPair(Scene& scene, End end);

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

// What closes an end of the pitch: a drain between the flippers' funnel walls, or a goal's net set into the
// end wall.
enum class EndWall { Drain, Net };
// The pitch's walls as one object "Walls": up both sides, with each end closed as given. One chain for each
// run of wall between two drains (one chain all round when neither end drains), wound so that its solid side
// faces the pitch and a ball finds no seam.
SceneObject& buildWalls(Scene& scene, EndWall bottom, EndWall top);

// The goal with its net at `end` of the pitch, frame and net, with a trigger zone inside the net from just
// behind the goal line, where only the ball gets: a ball bouncing about in the net stays in it and scores
// once. The single-player goal stands at the top.
struct Goal {
    SceneObject& door;
    SpriteRenderer& sprite;
};
Goal buildNetGoal(Scene& scene, const std::string& name, End end);

// The zone across the drain at `end`, below the flippers, that reports a ball that got past them: the lost-ball
// zone of the single-player match, a goal of the two-player one.
SceneObject& buildDrainZone(Scene& scene, const std::string& name, End end);

// A lamp of the pitch: a tinted light picture that the match controller switches, at `position` (world).
SpriteRenderer& buildLamp(Scene& scene, const std::string& name, Vec2 position, const std::string& picture,
                          Vec2 size, Color color);
// A spawn point and its lamp (hidden until a ball appears there), at `position` stated for the bottom end:
// the single-player points stand at (-4.4, 3.2) and (4.4, 3.2).
struct SpawnPoint {
    SceneObject& point;
    SpriteRenderer& light;
};
inline constexpr Vec2 kSpawnPosition{4.4f, 3.2f};
SpawnPoint buildSpawnPoint(Scene& scene, const std::string& pointName, const std::string& lightName, End end,
                           Vec2 position);
// The two turbo lamps above the flippers at `end`, chevrons pointing up the pitch, lit while the ball is in
// turbo.
struct TurboLights {
    SpriteRenderer& left;
    SpriteRenderer& right;
};
TurboLights buildTurboLights(Scene& scene, End end, const std::string& leftName, const std::string& rightName);
// The strip lamp across the drain at `end`, lit after a ball went down it.
SpriteRenderer& buildDrainLight(Scene& scene, const std::string& name, End end);

// The LED board at the canvas edge of `end` (turned half a turn at the top): a score window at each end and,
// between them, a window in which `caption` scrolls, lettered in the board's own LEDs.
struct LedBoard {
    TextLabel& playerScore;
    TextLabel& opponentScore;
    TextLabel& caption;
    LED_board& led;
};
LedBoard buildLedBoard(Scene& scene, SceneObject& canvas, const std::string& caption, End end = End::Bottom,
                       const std::string& name = "LEDBoard");

// Where a touch region lies on the canvas, as the fractions of its anchors (x right, y down).
struct Anchors {
    Vec2 min;
    Vec2 max;
};
// A screen half, full height: the single player's flipper halves.
constexpr Anchors screenHalf(bool left) { return {{left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 1}}; }
// A quarter of the screen: the left or right part (as the screen shows it) of the half at `end`.
constexpr Anchors screenQuarter(End end, bool left) {
    const float top = end == End::Bottom ? 0.5f : 0.0f;
    return {{left ? 0.0f : 0.5f, top}, {left ? 0.5f : 1.0f, top + 0.5f}};
}
// A region under `canvas` that calls `press` with the pointer when a finger or the mouse goes down on it and
// `release` when that pointer comes up; several fingers on several regions work at once.
SceneObject& addTouchRegion(Scene& scene, SceneObject& canvas, const std::string& name, Anchors anchors,
                            std::function<void(int pointer)> press, std::function<void(int pointer)> release);
// A key (with its gamepad button) that calls `press` and `release`.
void addFlipperKey(Scene& scene, SceneObject& parent, const std::string& name, Key key,
                   std::function<void()> press, std::function<void()> release);

}  // namespace korvalo::kit
