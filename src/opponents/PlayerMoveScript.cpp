#include "opponents/PlayerMoveScript.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
// A ball at or below this y is deep in the player's half: the figures fall back towards x = 0.
constexpr float kDeepBallY = -6.71f;
constexpr double kWanderPeriod = 0.65;  // seconds of game time
}  // namespace

void PlayerMoveScript::onStart() {
    player = object().getComponent<RigidBody>();
    invokeRepeating([this] { GenerateRandom(); }, 0, kWanderPeriod);
}

void PlayerMoveScript::onFrame() { PlayersMovement(); }

void PlayerMoveScript::CalcSpecs() {
    individual_MoveForce_multplr = PlType_MoveForce_multplr * Role_MoveForce_multplr;
    individualRandom_multplr = PlType_Random_multplr * Role_Random_multplr;
}

void PlayerMoveScript::GenerateRandom() {
    float r = individualRandom_multplr;
    randomAmountX = engine().random().range(-r, r);
    randomAmountY = engine().random().range(-r, r);
}

void PlayerMoveScript::PlayersMovement() {
    if (!ball) return;
    const Transform& ballT = ball->transform();
    Vec2 ballPos = ballT.position().xy();
    Vec2 playerPos = transform().position().xy();
    ballPosX = ballPos.x;
    playerPosX = playerPos.x;
    distanceX = ballPosX - playerPosX;
    // Balls have no parent, so their local y is their world y.
    if (ballT.localPosition().y <= kDeepBallY) distanceX = -playerPosX;
    distanceX = distanceX + randomAmountX;
    float f = individual_MoveForce_multplr;
    if (wired(player, "player")) player->setVelocity({distanceX * f, randomAmountY * 0.5f * f});
    moveDirection = ballPos - playerPos;
    // The figure's art faces down the screen at rotation 0.
    transform().setRotationZ(std::atan2(moveDirection.y, moveDirection.x) * kRadToDeg + 90);
}

}  // namespace korvalo
