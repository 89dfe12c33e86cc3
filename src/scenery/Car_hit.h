#pragma once
// A parked car. A hard ball hit sets its alarm off one time in four: the impact sound, the siren, nine blinks
// of the headlights and a closing chirp. A freeze of the match silences the siren at once.

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Car_hit : public Component {
    K_COMPONENT(Car_hit)
    bool canAlarm = true;                    // false: the car does nothing at all
    Ref<SceneObject> sounds;                 // carries the car's audio sources
    std::vector<Ref<AudioSource>> audioSource;  // [0] impact, [1] siren, [2] closing chirp; taken at start
    Ref<SpriteRenderer> headlights;
    bool alreadyAlarmed = false;             // an alarm is running
    float chance = 0;                        // last draw, a whole number 0 to 3

    // The alarm: 3.6 s of game time, the chirp at 2.8 s.
    Routine HitCorotine();

    void onStart() override;
    void onCollisionBegin(const Collision& collision) override;
    void onFrame() override;

  private:
    AudioSource* source(std::size_t index) const;
    // The alarm whose routine owns the siren and the headlights; an older routine leaves them alone.
    RoutineId alarm_;
};

}  // namespace korvalo
