#include "scenes/kit/Touchline.h"

#include "match/Flag_trigger.h"
#include "opponents/TrainerLookAt.h"
#include "platform/anim/Animation.h"
#include "platform/physics/Physics.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/DrawOrder.h"
#include "scenes/kit/Prefabs.h"

namespace korvalo::kit {
namespace {

// A flag's foot on the wall; its zone reaches a ball that runs along the wall (centre beyond x = 4.5), not one
// that drops from a spawn point (x = 4.4).
constexpr float kFlagFootX = 5.15f;
constexpr float kFlagZoneRadius = 0.35f;
constexpr float kFlagHighY = 6.4f, kFlagLowY = -1.6f;
constexpr Vec2 kFlagSize{1.1f, 0.55f};
constexpr float kFootOnPicture = 0.07f;  // the foot, from the picture's end, as a share of its width
// Over the ball, so that the board reads while play runs under it.
constexpr int kSignOrder = order::kBall + 1;

constexpr float kCoachZoneRadius = 0.55f;

}  // namespace

OffsideFlags buildOffsideFlags(Scene& scene) {
    OffsideFlags out;
    SceneObject& board = scene.create("OffsideSign");
    board.transform().setLocalPosition({0, 0.6f});
    SpriteRenderer& sign = addSprite(board, "offside_sign.svg", {4.6f, 1.5f}, kSignOrder);
    sign.visible = false;
    for (const std::string& clip : kOffsideSounds) addSound(board, clip);
    out.sign = sign;

    SceneObject& flags = scene.create("Flags");
    const char* names[] = {"FlagLeftHigh", "FlagRightHigh", "FlagLeftLow", "FlagRightLow"};
    int i = 0;
    for (float y : {kFlagHighY, kFlagLowY})
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& flag = scene.create(names[i++], &flags);
            flag.tag = "flag";
            flag.transform().setLocalPosition({side * kFlagFootX, y});
            // Lying into the pitch from its foot; the right ones mirrored, so that they rise the other way.
            SpriteRenderer& picture = addSprite(flag, "flag.svg", kFlagSize, order::kLamps);
            picture.flipX = side > 0;
            picture.pivot = {side > 0 ? 1 - kFootOnPicture : kFootOnPicture, 0.27f};
            auto& zone = flag.addComponent<CircleCollider>();
            zone.radius = kFlagZoneRadius;
            zone.isTrigger = true;
            flag.addComponent<Flag_trigger>().offsideSign = sign;
            out.flags.push_back(flag);
        }
    return out;
}

SceneObject& buildCoach(Scene& scene, Vec2 at) {
    SceneObject& coach = scene.create("Coach");
    coach.transform().setLocalPosition(at);
    auto& zone = coach.addComponent<CircleCollider>();
    zone.radius = kCoachZoneRadius;
    zone.isTrigger = true;
    addSound(coach, kCoachVoices[0]);
    // He faces into the pitch: the art faces down the screen at rotation 0.
    SceneObject& body = scene.create("body", &coach);
    body.transform().setLocalEulerAngles({0, 0, 90});
    addSprite(body, "coach_body.svg", {0.9f, 0.6f}, order::kFigureBody);
    SceneObject& still = scene.create("hand_left", &body);
    still.transform().setLocalPosition({0.44f, -0.02f});
    addSprite(still, "coach_hand.svg", {0.24f, 0.28f}, order::kFigureHands);
    SceneObject& hand = scene.create("hand_right", &body);
    hand.transform().setLocalPosition({-0.44f, -0.02f});
    addSprite(hand, "coach_hand.svg", {0.24f, 0.28f}, order::kFigureHands);
    // The wave: the fist shaken twice towards the pitch.
    AnimationClip wave{"wave", 0.8f, false, {}};
    wave.curves.push_back({"", AnimProperty::PositionY, {{0, -0.02f}, {0.2f, -0.32f}, {0.4f, -0.02f}, {0.6f, -0.32f}, {0.8f, -0.02f}}});
    wave.curves.push_back({"", AnimProperty::RotationZ, {{0, 0}, {0.2f, -25}, {0.4f, 0}, {0.6f, -25}, {0.8f, 0}}});
    auto& animation = hand.addComponent<Animation>();
    animation.clips = {wave};
    animation.defaultClip = "wave";
    SceneObject& head = scene.create("head", &coach);
    addSprite(head, "coach_head.svg", {0.42f, 0.42f}, order::kFigureHands);

    auto& trainer = coach.addComponent<TrainerLookAt>();
    trainer.head = head;
    trainer.hand = hand;
    trainer.trainerVoices = kCoachVoices;
    return coach;
}

}  // namespace korvalo::kit
