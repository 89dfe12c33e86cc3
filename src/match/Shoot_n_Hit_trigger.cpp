/*
 * Reacts to the ball entering a figure's trigger along one of two paths, chosen by
 * SP_Script::turboBall: a turbo ball has its velocity divided, while another ball gets a random
 * force. onStart copies the clip names and the audio source out of the level set-up component, so
 * a contact needs no lookup of its own.
 */
#include "match/Shoot_n_Hit_trigger.h"

#include "match/SP_Script.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/core/Engine.h"

namespace korvalo {
namespace {

// An index past the end gives an empty name. `none` is static because the returned reference must
// outlive the call. A negative k is not caught, so callers must pass 0 or more.
const std::string& pick(const std::vector<std::string>& clips, int k) {
    static const std::string none;
    return k < static_cast<int>(clips.size()) ? clips[k] : none;
}

}  // namespace

void Shoot_n_Hit_trigger::onStart() {
    SceneObject* players = object().scene()->find("PLAYERS");
    ptcs = players ? players->getComponent<Player_Type_Control_Script>() : nullptr;
    if (!wired(ptcs, "ptcs")) return;
    soundSource = ptcs->shootSound;
    kickSounds = ptcs->shootSounds;
    ouchSounds = ptcs->ouchSounds;
    impulseSound = ptcs->robotShootSound;
}

void Shoot_n_Hit_trigger::onTriggerEnter(Collider& other) {
    if (other.object().tag != "ball") return;
    RigidBody* ball = other.attachedRigidbody();
    Random& random = engine().random();
    if (SP_Script::turboBall) {
        if (!impulseShootEnableBool) {
            const std::string& ouch = pick(ouchSounds, random.range(0, 2));
            if (wired(soundSource, "soundSource")) {
                soundSource->clip = ouch;
                soundSource->play();
            }
        }
        // Too fast to kick: the ball keeps its direction and loses speed.
        float d = random.range(1.05f, speedDecrase);
        // With the default bound of 1.2, a ball at 30 units per second leaves at between 25 and
        // about 28.6.
        if (ball) ball->setVelocity(ball->velocity() / d);
        return;
    }
    float pitch = 1;
    std::string clip;
    if (impulseShootEnableBool) {
        pitch = random.range(0.7f, 1.0f);
        clip = impulseSound;
        if (wired(impulsAnim, "impulsAnim")) impulsAnim->setTrigger("im");
    } else {
        clip = pick(kickSounds, random.range(0, 2));
    }
    if (wired(soundSource, "soundSource")) {
        soundSource->pitch = pitch;
        soundSource->clip = clip;
    }
    // A force for one physics step, down the pitch towards the flippers.
    float fx = static_cast<float>(random.range(-200, 200));
    // The bounds run downwards: a maximum of 300 gives a force from -80 to -299.
    float fy = static_cast<float>(random.range(-80, -opponentMaxShootPower));
    if (ball) ball->addForce({fx, fy});
    // A kick during a sound that is still playing does not restart the source.
    if (wired(soundSource, "soundSource") && !soundSource->isPlaying()) soundSource->play();
}

}  // namespace korvalo
