#pragma once
// What the tools outside the game ask of a running match: the script's `dump` and `place-ball`, the headless
// run's summary line and the autoplay bot. Each match scene's builder fills the hooks of its own scene,
//
//     MatchHooks& hooks = scene.system<MatchHooks>();
//     hooks.ball = [] { return MP_Script::ball.get(); };
//
// and the tools find them with scene.findSystem<MatchHooks>(): a scene without them is no match, and no tool
// knows a match controller by name. Adding a scene's hooks is filling these fields; a field left empty leaves
// its part out (no dump block, no score in the summary, a bot that taps nothing).

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace korvalo {

// A flipper the bot works: the hinge, the side of the hinge its blade runs to along the flipper's own x
// (+1 or -1), and the touch region whose press swings it up.
struct BotFlipper {
    Ref<HingeJoint> hinge;
    float bladeSign = 1;
    Ref<SceneObject> touchRegion;
};

class MatchHooks : public SceneSystem {
  public:
    explicit MatchHooks(Scene&) {}

    // The ball in play, or null: the dump's "ball", what place-ball moves, what the bot watches.
    std::function<RigidBody*()> ball;
    // The score as the summary line ends: "A:B".
    std::function<std::string()> score;
    // Adds the match's own block ("sp" or "mp") and the match panels it shows ("panels") to a dump.
    std::function<void(nlohmann::json& dump)> dump;
    // The button a player would tap now to get on with the match, or null: the pre-match dialogue's confirm,
    // the end dialogue's restart, the continue button.
    std::function<SceneObject*()> buttonToTap;
    // The flippers the bot works, in the order of its fingers.
    std::vector<BotFlipper> flippers;
};

}  // namespace korvalo
