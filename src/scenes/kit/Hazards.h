#pragma once
// The props of each level that answer the ball, move or glow, described once and built into the level's
// props template for either match scene: parked cars and a trash can in the backyard, triangles and palms in
// the club, a snowman, a decorated fir tree and lights for the New Year, a bonfire and lights for Novruz, a
// thunderstorm over the ninjas and a tornado through the robots' arena.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/core/Types.h"

namespace korvalo::kit {

// What of a prop the ball meets: nothing, a solid body it bounces off, or a zone it passes through.
enum class PropBody { None, Solid, Zone };

struct PropSpec {
    std::string name;
    std::string picture;  // under assets/art; empty: no picture of its own
    Vec2 size;            // world units
    Vec2 position;        // in the props object, which stands at the world's origin
    int order = 1;        // sorting order of the picture
    PropBody body = PropBody::None;
    float radius = 0;                  // a round body or zone; 0: a box of `size`
    std::vector<std::string> sounds;   // one audio source each, in this order, on the prop's object
    std::vector<std::string> clips;    // further clips its behaviour plays (the trash can's rattle and cat)
    // Adds the prop's behaviour and wires it: its component, children (headlights, lights), animation.
    std::function<void(Template&, SceneObject&)> dress;
    // The prop moves its zone itself (the tornado): it gets a body of its own, which finds the kinematic
    // figures as well as the ball.
    bool moving = false;
    // Where it stands on a two-ended pitch, when its own place is by the single-player pitch's top goal, where
    // a two-ended pitch has its second drain and the ball never reaches it.
    std::optional<Vec2> twoEndedPosition{};
};

// Every hazard prop of level `level` (0 to 5), in the order they are built.
const std::vector<PropSpec>& levelHazards(int level);
// Every hazard of the level placed for a pitch of this kind.
std::vector<PropSpec> levelHazards(int level, bool twoEnded);
// Builds one prop into the template, under the template's root.
SceneObject& addProp(Template& props, const PropSpec& spec);
// The clips the level's hazards play: their sources and the clip lists their components hold.
std::vector<std::string> hazardClips(int level);

}  // namespace korvalo::kit
