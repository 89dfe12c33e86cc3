#pragma once
// The sprites' sorting orders of every scene, bottom to top. A higher order is drawn over a lower one; sprites
// of one order keep the order in which the scene made them.

namespace korvalo::kit::order {

// The pitch of a match, or the picture behind a menu.
inline constexpr int kBackdrop = -10;
// A level's props beside the pitch.
inline constexpr int kProps = 1;
// Lamps set into the pitch: spawn, turbo and drain lights.
inline constexpr int kLamps = 2;
inline constexpr int kGoal = 3;
// The dummies of the two-player pitch stand on it like the goal.
inline constexpr int kDummy = 4;
inline constexpr int kFlipper = 5;
// A computer figure, feet under body under hands.
inline constexpr int kFigureFeet = 6;
inline constexpr int kFigureBody = 7;
inline constexpr int kFigureHands = 8;
// The ball's glow trails under the ball, over everything on the pitch.
inline constexpr int kBallGlow = 9;
inline constexpr int kBall = 10;

}  // namespace korvalo::kit::order
