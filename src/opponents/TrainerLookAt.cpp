#include "opponents/TrainerLookAt.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace korvalo {
namespace {
// Below this world y the ball is in the coach's half of the pitch and the head follows it.
constexpr float kLookBelowY = 5.62f;
}  // namespace

void TrainerLookAt::onStart() {
    if (wired(hand, "hand")) handAnim = hand->getComponent<Animation>();
    audioSource = object().getComponent<AudioSource>();
}

void TrainerLookAt::onFrame() {
    if (!look || !ballTargetTrainer || !head) return;
    Transform& h = head->transform();
    Vec2 ballPos = ballTargetTrainer->transform().position().xy();
    if (ballPos.y < kLookBelowY) {
        Vec2 d = ballPos - h.position().xy();
        // The head's art faces down the screen at rotation 0, as the computer figures do.
        h.setEulerAngles({0, 0, std::atan2(d.y, d.x) * kRadToDeg + 90});
    } else {
        h.setEulerAngles({0, 0, 0});
    }
}

void TrainerLookAt::onTriggerEnter(Collider& other) {
    if (wired(audioSource, "audioSource") && !audioSource->isPlaying() && !trainerVoices.empty()) {
        int r = engine().random().range(0, 2);
        audioSource->clip = trainerVoices[static_cast<std::size_t>(r) % trainerVoices.size()];
        audioSource->play();
    }
    if (wired(handAnim, "handAnim")) handAnim->play();
    // Thrown down the screen and to a random side, in whole units per second.
    if (auto* body = other.object().getComponent<RigidBody>()) {
        int a = engine().random().range(-5, 5);
        int b = engine().random().range(-3, 0);
        body->setVelocity({static_cast<float>(a), static_cast<float>(b)});
    }
}

}  // namespace korvalo
