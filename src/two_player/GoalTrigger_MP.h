#pragma once
// The goal at one end of the two-player pitch: a trigger zone behind a pair of flippers, with an audio source
// on the same object. Every ball that enters is a point for the attacking player and takes one of the
// defender's three life icons off: a cheer, the goal's light, and the match frozen until the next tap. The
// attacker's third point ends the match instead. The entering object is destroyed, also the final one; the
// zone must sit where only the ball gets.
//
// Wiring: the goal at player 0's end (the bottom) carries "0" in its object's name, the other goal none.
// `lifes` are the defender's icons, in order: playing entry i takes icon i off. Their clips run in real
// time, since the match freezes as the icon goes.

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class MP_Script;
class GameEnded_MP;
class HelloScript_MP;

class GoalTrigger_MP : public Component {
    K_COMPONENT(GoalTrigger_MP)
    int playerId =
        0;  // who scores here: 1 when the object's name holds "0", else 0; set when the scene starts
    Ref<MP_Script> mp;                    // its continue button shows after a point
    Ref<GameEnded_MP> gameEndMP;          // the match end
    Ref<HelloScript_MP> helloMP;          // its ambient loop pauses at a goal
    Ref<AudioSource> goalSound;           // the source on this object, taken when the scene starts
    std::vector<std::string> goalSounds;  // cheers: [0], [1] ordinary points, [2] a point that breaks a tie
    Ref<SpriteRenderer> bottomLight;      // this goal's light, one of the controller's bottomLights
    std::vector<Ref<Animation>> lifes;    // the defender's three life icons

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace korvalo
