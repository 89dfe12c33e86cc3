#pragma once
// A spinning tornado that crosses the pitch corner to corner along one of four diagonal paths, again and again,
// and pushes the ball and the computer figures away from the pitch's middle line while they are inside it.
// With effects off the level has no tornado.
//
// The figures are kinematic bodies, which no force moves: the tornado carries them instead. While a figure
// stays inside, the push builds up a drift speed as it would on a body of the figure's mass (1 when it has
// none), and the tornado moves the figure by that drift each step, inside its limiter's rectangle. The figure
// steps out of the drift as soon as it is outside the tornado.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/Physics.h"

namespace korvalo {

class Tornado : public Component {
    K_COMPONENT(Tornado)
    using Path = std::array<int, 4>;  // start x, start y, end x, end y

    int turnSpeed = 500;                // degrees per second
    float TornadoMoveSpeed = 0.08f;     // share of a crossing per second of game time: 12.5 s a crossing
    int playerKickPower = 0;            // exclusive upper bound of the push factor for "player" bodies
    int ballKickPower = 0;              // the same for "ball" bodies
    bool tornadoBool = true;            // moving
    Vec3 tornadoTurn;                   // Euler angles in degrees; z spins, wrapped to 0..360
    Vec3 randomSpawnPoint;              // start of the current crossing, in the parent's units
    Vec3 randomEndPoint;                // end of the current crossing
    float t = 0;                        // progress along the crossing, 0 to 1
    // The two diagonals of a 28 x 28 square about the parent's origin, each both ways.
    inline static const Path coords1{-14, -14, 14, 14};
    inline static const Path coords2{14, 14, -14, -14};
    inline static const Path coords3{-14, 14, 14, -14};
    inline static const Path coords4{14, -14, -14, 14};
    std::array<Path, 4> coordsArray{coords1, coords2, coords3, coords4};
    std::string tg;                     // tag of the body handled last
    Ref<RigidBody> r2d;                 // body handled last

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onTriggerStay(Collider& other) override;

  private:
    void choosePath();
    // Moves a kinematic body by the drift the push builds up, kept inside its limiter.
    void carry(RigidBody& body, float force);
    struct Drift {
        Ref<RigidBody> body;
        float speed = 0;            // units per second along x
        std::int64_t lastStep = 0;  // the physics step in which it was last inside
    };
    std::vector<Drift> drifts_;
    std::int64_t step_ = 0;
};

}  // namespace korvalo
