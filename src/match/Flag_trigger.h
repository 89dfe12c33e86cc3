#pragma once
// One of the four offside flags: a trigger zone with a flag sprite on an object tagged "flag". Whatever passes
// into the zone toggles the flag; raising the fourth one at once gives the opponent offside: every flag drops,
// the whistle sounds, the offside sign shows and, if the opponent has scored, one goal is taken back with the
// goal indicator yellow.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class Flag_trigger : public Component {
    K_COMPONENT(Flag_trigger)
    Ref<UiImage> gt;  // the goal indicator of the goal on "DOOR", found when the scene starts
    // How many flags are raised now, 0 to 4.
    inline static std::int32_t flagCounter = 0;
    bool down = false;                           // this flag is raised
    Ref<SpriteRenderer> offsideSign;             // shared by all flags; its object carries the two sources
    std::vector<Ref<AudioSource>> offsideSounds; // [0] the flag sound, [1] the whistle; taken at start
    Color offsideColor;                          // translucent yellow, set at start

    // Lowers every flag at once and sets the counter to 0.
    void ResetFlagsNOW();
    // Raise and lower in nine steps of 10 degrees, `seconds` of game time apart (0.015: one frame a step).
    Routine FlagShow(float seconds);
    Routine FlagHide(float seconds);
    // Shows the sign for 1.5 s of game time; with the yellow indicator it stays yellow 1 s longer.
    Routine OffsideSignShow(bool yellowIndicator);

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    void FlagsReset();
    // Stops this flag's raise or lower animation, so that a reset or a new toggle owns its pose.
    void stopAnimation();
    void setAngle(float degrees);
    // +1, or -1 for a mirrored flag, which turns the other way.
    float turnSign() const;
    void playSound(std::size_t index, float pitch) const;
    RoutineId animation_;
};

}  // namespace korvalo
