#pragma once
// A training dummy on the two-player pitch, a flat cut-out figure in the ball's path and a trigger zone. A
// standing dummy takes two thirds of the passing ball's speed and falls flat at once, one way or the other by
// whether the ball was rising or falling, with a sound; after 3 seconds of game time it gets up in 18 turns
// of 5 degrees (0.54 s) and can be knocked over again. While it lies or gets up it ignores the ball.
//
// The poses are tilts about the dummy's own x axis, as local angles in degrees: standing is +-75 (nearly
// edge-on, so the figure shows foreshortened), lying 0 or -180 (flat, the right way up or mirrored).
// Wiring: the dummy's sprite and trigger collider sit on the object with this component; the scene places the
// dummy in its standing pose and sets `isUpper` false on the lower one.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class MP_DummyScript : public Component {
    K_COMPONENT(MP_DummyScript)
    Ref<AudioSource> audioSource;          // the dummy's voice
    std::vector<std::string> dummySounds;  // [0], [1] knocked over, [2] getting up
    bool fallen = false;                   // lying or getting up: the ball passes untouched
    Vec3 fallUp{0, 0, 0};                  // lying pose for one direction of fall
    Vec3 fallDown{-180, 0, 0};             // lying pose for the other
    Vec3 dummyInitDown{75, 0, 0};          // standing pose of the lower dummy
    Vec3 dummyInitUp{-75, 0, 0};           // standing pose of the upper dummy
    bool isUpper = true;                   // the upper dummy; the lower one has it false
    Ref<RigidBody> rb2d;                   // the body of whatever last entered the zone (the ball)

    // Sets the four poses.
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    // The fall and the getting up, in game time: a frozen match holds the dummy down.
    Routine DummyCorotine(bool fromUp);
    void playSound(std::size_t index);
};

}  // namespace korvalo
