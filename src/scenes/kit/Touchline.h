#pragma once
// What stands along the touchlines of a match: the four offside flags with the offside board, and the coach
// high on the left touchline beside the goal.

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Types.h"
#include "platform/draw/SpriteRenderer.h"

namespace korvalo::kit {

// The offside board's two sounds, in the order the flags take them: the flag, then the whistle.
inline const std::vector<std::string> kOffsideSounds{"flag", "offside_whistle"};
inline const std::vector<std::string> kCoachVoices{"coach1", "coach2"};

struct OffsideFlags {
    Ref<SpriteRenderer> sign;             // the offside board, hidden until an offside
    std::vector<Ref<SceneObject>> flags;  // left top, right top, left bottom, right bottom
};

// Four flags lying at the side walls, two high and two low, the right ones mirrored, each raised and lowered by
// the ball passing its foot; the offside board over the middle of the pitch carries their sounds.
OffsideFlags buildOffsideFlags(Scene& scene);

// Where the coach stands on the single-player pitch: the left touchline beside the goal. A two-ended pitch has
// its second drain there and stands him further down the wall.
inline constexpr Vec2 kCoachPlace{-5.05f, 7.6f};

// The coach at the left touchline: his head follows a low ball, and a ball that runs into him along the wall
// is thrown back down, with a shout and a wave of his fist.
SceneObject& buildCoach(Scene& scene, Vec2 at = kCoachPlace);

}  // namespace korvalo::kit
