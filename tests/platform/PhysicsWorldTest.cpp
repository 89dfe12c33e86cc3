/*
 * Builds small physics scenes, advances them in fixed steps of 1/120 second and checks the motion,
 * contacts, trigger events, layer changes and handle checks that result. The Pitch struct owns the
 * world, and its builders give bodies and fixtures fixed user ids, by which the tests recognise
 * them in events. A test places its pieces, changes motors, layers or forces between steps, then
 * steps and reads the state. Event lists describe the latest step, so they are read before
 * stepping again. Where speed matters, a scene is repeated from 200 starting offsets, so that no
 * lucky alignment of steps and obstacles hides a miss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

using namespace korvalo;

namespace {

constexpr float kStep = 1.0f / 120;
constexpr float kBallRadius = 0.3f;

// The material values the match scenes use: a flipper of density 4 (mass 2.3) swung by a 3200 motor and a
// ball of density 1.5 (mass 0.42).
constexpr float kFlipperDensity = 4.0f;
constexpr float kBallDensity = 1.5f;
constexpr float kFriction = 0.4f;
constexpr float kRestitution = 0.2f;
constexpr float kFlipperLength = 1.9f;
constexpr float kFlipperThickness = 0.3f;
constexpr float kFlipperPower = 3200;

// The hinge belongs to the body: destroying the body makes both handles invalid.
struct Flipper {
    BodyId body;
    JointId hinge;
};

// A small world with builders for the pieces of a pitch.
struct Pitch {
    PhysicsWorld world;

    // Tests that compare exact positions or velocities pass {0, 0}, so that gravity adds nothing
    // to their sums.
    explicit Pitch(Vec2 gravity = {0, -9.81f}) : world(WorldDef{gravity}) {}

    // The type is left at the BodyDef default, which has to be a moving body, whereas box() and
    // ground() ask for Static. User ids 1 for the body and 11 for the fixture mark the ball in
    // events.
    BodyId ball(Vec2 at, Vec2 velocity = {}, bool bullet = true, int layer = 0) {
        BodyDef def;
        def.position = at;
        def.velocity = velocity;
        def.bullet = bullet;
        def.layer = layer;
        def.userId = 1;
        BodyId id = world.createBody(def);
        ShapeDef shape = ShapeDef::circle(kBallRadius);
        shape.density = kBallDensity;
        shape.friction = kFriction;
        shape.restitution = kRestitution;
        shape.userId = 11;
        world.createFixture(id, shape);
        return id;
    }
    // Serves both walls and zones: the trigger flag also picks the user ids, 2 and 22 for a solid,
    // 3 and 33 for a zone. Event checks rely on these numbers.
    BodyId box(Vec2 at, Vec2 halfExtents, bool trigger, int layer = 0, float angle = 0) {
        BodyDef def;
        def.type = BodyType::Static;
        def.position = at;
        def.angle = angle;
        def.layer = layer;
        def.userId = trigger ? 3 : 2;
        BodyId id = world.createBody(def);
        ShapeDef shape = ShapeDef::box(halfExtents);
        shape.isTrigger = trigger;
        shape.restitution = 0.5f;
        shape.userId = trigger ? 33 : 22;
        world.createFixture(id, shape);
        return id;
    }
    // A static body without a fixture, at the default position, to which the caller adds its own
    // chain. Chain points can therefore be written as world coordinates.
    BodyId ground() {
        BodyDef def;
        def.type = BodyType::Static;
        return world.createBody(def);
    }
    BodyId wall(Vec2 at, Vec2 halfExtents, int layer = 0) { return box(at, halfExtents, false, layer); }
    BodyId zone(Vec2 at, Vec2 halfExtents, int layer = 0) { return box(at, halfExtents, true, layer); }
    // A left flipper pinned at its left end, pointing right, resting at its lower limit of -30 degrees.
    Flipper flipper(Vec2 pivot) {
        BodyDef def;
        def.position = pivot;
        def.userId = 4;
        Flipper f;
        f.body = world.createBody(def);
        // The box is shifted by half its length so that the body's origin lies at the pivot end.
        // onFlipper() and the flipper-frame checks depend on that, as they measure from the body's
        // position.
        ShapeDef shape = ShapeDef::box({kFlipperLength / 2, kFlipperThickness / 2}, {kFlipperLength / 2, 0});
        shape.density = kFlipperDensity;
        shape.friction = kFriction;
        shape.restitution = kRestitution;
        world.createFixture(f.body, shape);
        HingeDef hinge;
        hinge.bodyB = f.body;
        hinge.anchor = pivot;
        hinge.enableMotor = true;
        // A negative speed drives the flipper down against its lower limit. Tests raise it by
        // setting the same speed with a positive sign.
        hinge.motorSpeed = -kFlipperPower;
        hinge.maxMotorTorque = kFlipperPower;
        hinge.enableLimit = true;
        hinge.lowerAngle = -30;
        hinge.upperAngle = 30;
        f.hinge = world.createHinge(hinge);
        // The body is created level, at angle 0, so it needs these 60 steps to swing down and
        // settle. A ball placed earlier would be positioned for an angle that is still changing.
        run(0.5f);
        return f;
    }
    // A point on a flipper's upper face, `along` units from the pivot, lifted by the ball's radius.
    Vec2 onFlipper(const Flipper& f, float along, float lift = kBallRadius) {
        float a = world.angle(f.body) * kDegToRad;
        Vec2 direction{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
        return world.position(f.body) + direction * along + up * (kFlipperThickness / 2 + lift);
    }
    void run(float seconds) {
        // Rounds to the nearest whole step, because a quotient such as 0.1 / kStep may come out
        // just under 12 and truncation would then lose a step.
        for (int i = 0; i < std::lround(seconds / kStep); ++i) world.step(kStep);
    }
};

// Turns counter-clockwise for positive degrees: {1, 0} by 90 gives {0, 1}. Passing a negated body
// angle converts a world offset into that body's frame.
Vec2 rotate(Vec2 v, float degrees) {
    float a = degrees * kDegToRad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

}  // namespace

// Reverses the motor under a ball at three distances from the pivot. After 12 steps the ball must
// be moving upwards at more than 30 units per second, and the flipper must have completed its
// swing from -30 to 30 degrees.
TEST(PhysicsWorld, FlipperFlicksARestingBallNearItsTipIntoTurbo) {
    for (float along : {1.2f, 1.5f, 1.75f}) {
        SCOPED_TRACE(along);
        Pitch pitch;
        Flipper flipper = pitch.flipper({0, 0});
        BodyId ball = pitch.ball(pitch.onFlipper(flipper, along));
        pitch.world.setMotorSpeed(flipper.hinge, kFlipperPower);
        pitch.run(0.1f);
        Vec2 v = pitch.world.velocity(ball);
        EXPECT_GT(v.length(), 30.0f);
        EXPECT_GT(v.y, 0.0f);
        EXPECT_NEAR(pitch.world.hingeAngle(flipper.hinge), 30.0f, 2.0f);
    }
}

TEST(PhysicsWorld, LiftedFlipperHoldsItsLimitWhileABallRestsOnIt) {
    // The second density makes the ball weigh about 28.3, some twelve times the flipper's 2.3, so
    // the motor and limit are also tried under a heavy load.
    for (float density : {kBallDensity, 100.0f}) {
        SCOPED_TRACE(density);
        Pitch pitch;
        Flipper flipper = pitch.flipper({0, 0});
        pitch.world.setMotorSpeed(flipper.hinge, kFlipperPower);
        pitch.run(0.3f);
        // Pressed against its limit by the motor, a flipper settles about half a degree beyond it. Gravity at
        // right angles to the lifted flipper lets the ball rest near its tip instead of rolling off.
        const float held = pitch.world.hingeAngle(flipper.hinge);
        // The later checks compare against this measured angle rather than 30, so the flipper has
        // to be near its limit before the ball arrives.
        ASSERT_NEAR(held, 30.0f, 1.0f);
        pitch.world.setGravity(rotate({0, -9.81f}, held));
        BodyId ball = pitch.ball(pitch.onFlipper(flipper, 1.6f));
        // Overrides the mass that came from the ball's shape, using density times the circle's
        // area. For density 1.5 this gives 0.42, the same as before.
        pitch.world.setMass(ball, density * 3.14159f * kBallRadius * kBallRadius);
        // Both start outside the flipper's range, so the first step replaces them. Tracking the
        // extremes over two seconds catches a brief sag or kick that a final reading would miss.
        float lowest = 90, highest = -90;
        for (int i = 0; i < 240; ++i) {
            pitch.world.step(kStep);
            lowest = std::min(lowest, pitch.world.hingeAngle(flipper.hinge));
            highest = std::max(highest, pitch.world.hingeAngle(flipper.hinge));
        }
        EXPECT_NEAR(lowest, held, 1.0f);
        EXPECT_NEAR(highest, held, 1.0f);
        EXPECT_LT(pitch.world.velocity(ball).length(), 0.05f);
        // onFlipper() is evaluated again at the final angle, so this measures how far the ball
        // crept along or off the flipper, not how far the flipper itself moved.
        EXPECT_LT((pitch.world.position(ball) - pitch.onFlipper(flipper, 1.6f)).length(), 0.05f);
    }
}

// Fires the ball from 200 starting distances at each of four obstacles and counts the runs in
// which its centre gets past the obstacle's middle.
TEST(PhysicsWorld, BulletBallAtSixtyUnitsPerSecondNeverPassesThroughSolids) {
    enum class Obstacle { Wall, ChainWall, RestingFlipper, SwingingFlipper };
    for (Obstacle obstacle :
         {Obstacle::Wall, Obstacle::ChainWall, Obstacle::RestingFlipper, Obstacle::SwingingFlipper}) {
        SCOPED_TRACE(static_cast<int>(obstacle));
        int passed = 0;
        for (int phase = 0; phase < 200; ++phase) {
            // One step's travel is 60 / 120 = 0.5 units, so the start moves back by 0.0025 per
            // phase, up to 0.4975. The ball thus meets the obstacle at 200 different points within
            // a step.
            const float offset = phase * (60 * kStep) / 200;  // spread over one step's travel
            if (obstacle == Obstacle::Wall || obstacle == Obstacle::ChainWall) {
                // Without gravity the ball flies level at y = 0.1, well within the obstacle's ends
                // at -2 and 2, so it cannot pass by going round.
                Pitch pitch({0, 0});
                if (obstacle == Obstacle::Wall) {
                    pitch.wall({0, 0}, {0.05f, 2});
                } else {
                    // Runs downwards, so the ball's side (x < 0) is right of the edge.
                    BodyId body = pitch.ground();
                    pitch.world.createFixture(body, ShapeDef::chain({{0, 2}, {0, -2}}, false));
                }
                // The ball covers 2.65 to 3.15 units before touching, about seven steps at most,
                // which leaves plenty of the 36 steps to show a late escape.
                BodyId ball = pitch.ball({-3 - offset, 0.1f}, {60, 0});
                // The furthest point is kept instead of the last one, so a ball that goes through
                // and comes back still counts as passed.
                float furthest = -10;
                for (int i = 0; i < 36; ++i) {
                    pitch.world.step(kStep);
                    furthest = std::max(furthest, pitch.world.position(ball).x);
                }
                passed += furthest > 0;
            } else {
                Pitch pitch;
                Flipper flipper = pitch.flipper({0, 0});
                // Points straight into the flipper's upper face. At -30 degrees it is {-0.5,
                // -0.87}, at right angles to the flipper's own direction {0.87, -0.5}.
                Vec2 down = rotate({0, -1}, pitch.world.angle(flipper.body));
                // The lift here replaces the ball's radius: the centre starts 3 to 3.5 units off
                // the upper face, aimed at a point 1.2 from the pivot.
                BodyId ball = pitch.ball(pitch.onFlipper(flipper, 1.2f, 3 + offset), down * 60);
                // In the swinging case the motor is reversed just before the shot, so the flipper
                // rises to meet the ball and the two speeds add up.
                if (obstacle == Obstacle::SwingingFlipper)
                    pitch.world.setMotorSpeed(flipper.hinge, kFlipperPower);
                float lowest = 10;
                for (int i = 0; i < 24; ++i) {
                    pitch.world.step(kStep);
                    // The ball's centre in the flipper's frame: x along it, y across it.
                    Vec2 local = rotate(pitch.world.position(ball) - pitch.world.position(flipper.body),
                                        -pitch.world.angle(flipper.body));
                    // Positions beyond either end are skipped, since a ball that bounced off and
                    // later fell past the tip is below the flipper's line without having gone
                    // through it.
                    if (local.x > 0 && local.x < kFlipperLength) lowest = std::min(lowest, local.y);
                }
                // Zero is the flipper's middle line, 0.15 below its upper face, so a shallow
                // overlap of the ball's edge is not counted.
                passed += lowest < 0;
            }
        }
        EXPECT_EQ(passed, 0);
    }
}

TEST(PhysicsWorld, FastBallCrossingAThinTriggerZoneIsReportedOnceInEveryPhase) {
    // Up to about 78 units per second a 0.6-wide ball still ends some step inside a 0.05-thick zone; faster
    // than that, only the sweep along its path can see the crossing.
    struct Case {
        float speed;      // units per second
        float direction;  // degrees from +x
        bool wallBehind;  // the ball enters the zone and bounces back out of it
    };
    const Case cases[] = {{60, 0, false},   {60, 35, false}, {60, 0, true},  {150, 0, false},
                          {150, 35, false}, {150, 0, true},  {150, 35, true}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " at " << c.direction << (c.wallBehind ? " wall" : ""));
        // Counts the phases without exactly one enter and one exit, and separately the enter
        // events flagged as crossed.
        int wrong = 0, crossed = 0;
        for (int phase = 0; phase < 200; ++phase) {
            Pitch pitch({0, 0});
            // The zone reaches 3 units up and down, so the slanted shots at 35 degrees, which are
            // aimed at its centre, still meet its flat side.
            pitch.zone({0, 0}, {0.025f, 3});
            // The wall's near face is at x = 0.035, only 0.01 behind the zone. A ball touching the
            // wall still overlaps the zone, so entering and bouncing back must count as one visit,
            // not two.
            if (c.wallBehind) pitch.wall({0.025f + 0.05f + 0.01f, 0}, {0.05f, 3});
            Vec2 heading = rotate({1, 0}, c.direction);
            const float offset = phase * (c.speed * kStep) / 200;  // spread over one step's travel
            // Starts behind the origin on a line through it, so the ball heads for the zone's
            // centre in all directions and phases.
            pitch.ball(heading * -(2 + offset), heading * c.speed);
            int enters = 0, exits = 0;
            for (int i = 0; i < 30; ++i) {
                pitch.world.step(kStep);
                // The event lists are summed after each step, so a repeated enter or exit shows up
                // even when it comes many steps later.
                enters += static_cast<int>(pitch.world.triggerEnters().size());
                exits += static_cast<int>(pitch.world.triggerExits().size());
                for (const TriggerEvent& e : pitch.world.triggerEnters()) {
                    crossed += e.crossed;
                    EXPECT_EQ(e.trigger.fixtureUserId, 33u);
                    EXPECT_EQ(e.other.bodyUserId, 1u);
                }
            }
            wrong += enters != 1 || exits != 1;
        }
        EXPECT_EQ(wrong, 0);
        if (c.speed > 100 && !c.wallBehind) {
            // At 150 units per second a step covers 1.25, while the ball overlaps the zone along
            // 0.65 of a straight path, so about 96 of 200 phases have no step ending inside. At 35
            // degrees the overlap is 0.79 long, leaving about 73.
            EXPECT_GT(crossed, 50);  // about half the phases jump the zone at this speed
        }
    }
}

TEST(PhysicsWorld, TriggerEnterComesOnTheFirstOverlappingStepAndStayOnEachFollowingOne) {
    // A slow ball passes a 1 x 1 zone: it overlaps while its centre is within 0.8 (plus Box2D's 0.01 skin) of
    // the zone's centre line. The speed is chosen so that no step ends within 0.008 of that boundary.
    Pitch pitch({0, 0});
    pitch.zone({0, 0}, {0.5f, 0.5f});
    // Each step moves the ball 0.01917. Step 36 ends at x = -0.8145 and step 37 at -0.7953, on
    // either side of the 0.805 used below. On the far side, step 120 ends inside at 0.7955 and
    // step 121 outside.
    BodyId ball = pitch.ball({-1.5045f, 0}, {2.3f, 0}, false);
    bool wasInside = false;
    int stays = 0;
    for (int i = 0; i < 150; ++i) {
        pitch.world.step(kStep);
        bool inside = std::fabs(pitch.world.position(ball).x) < 0.805f;
        SCOPED_TRACE(i);
        // The three lists exclude each other: the first step inside gives an enter without a stay,
        // later ones a stay, and the first step outside an exit.
        EXPECT_EQ(pitch.world.triggerEnters().size(), inside && !wasInside ? 1u : 0u);
        EXPECT_EQ(pitch.world.triggerStays().size(), inside && wasInside ? 1u : 0u);
        EXPECT_EQ(pitch.world.triggerExits().size(), !inside && wasInside ? 1u : 0u);
        stays += static_cast<int>(pitch.world.triggerStays().size());
        wasInside = inside;
    }
    // Steps 37 to 120 are inside, which is 84 steps: one enter and 83 stays.
    EXPECT_GT(stays, 70);  // 1.6 units at 2.3 per second: about 83 steps inside
}

TEST(PhysicsWorld, BodyRestingInsideATriggerZoneStaysEveryStepAndLeavesWhenDestroyed) {
    Pitch pitch;
    pitch.wall({0, -0.5f}, {3, 0.5f});
    pitch.zone({0, 0.5f}, {1, 0.5f});
    // Rests on the wall's top at y = 0, entirely within the zone, which spans y from 0 to 1. It
    // touches the zone from the first step.
    BodyId ball = pitch.ball({0, kBallRadius}, {}, false);
    pitch.world.step(kStep);
    ASSERT_EQ(pitch.world.triggerEnters().size(), 1u);
    int missing = 0;
    // A stay has to be reported even when the resting ball no longer moves, so stays cannot depend
    // on the body being awake.
    for (int i = 0; i < 360; ++i) {  // long enough for the ball to fall asleep
        pitch.world.step(kStep);
        missing += pitch.world.triggerStays().size() != 1;
    }
    EXPECT_EQ(missing, 0);
    pitch.world.destroyBody(ball);
    // The body is destroyed between steps, and its exit is delivered by the next step.
    pitch.world.step(kStep);
    ASSERT_EQ(pitch.world.triggerExits().size(), 1u);
    EXPECT_EQ(pitch.world.triggerExits()[0].other.bodyUserId, 1u);
    // The exit still carries the user id, but its body handle is already dead. Code handling exits
    // should identify the body by user id and check the handle before using it.
    EXPECT_FALSE(pitch.world.isValid(pitch.world.triggerExits()[0].other.body));
    EXPECT_TRUE(pitch.world.triggerStays().empty());
}

// Turns the contact between ball and floor off and on again, once by moving the ball to another
// layer and once by editing the layer matrix. Both ways must act in the very next step.
TEST(PhysicsWorld, LayerChangesTakeEffectAtTheNextStep) {
    enum class Change { BallLayer, Matrix };
    for (Change change : {Change::BallLayer, Change::Matrix}) {
        SCOPED_TRACE(static_cast<int>(change));
        Pitch pitch;
        // Layer 15 is cut off from the floor's layer 1 beforehand, so moving the ball there ends
        // the contact. Layer 8, where the ball starts, still collides with layer 1.
        pitch.world.setLayersCollide(15, 1, false);
        pitch.wall({0, -1.5f}, {3, 1.5f}, 1);  // thick, so the ball sunk into it is nearest its top
        BodyId ball = pitch.ball({0, kBallRadius}, {}, false, 8);
        pitch.run(0.5f);
        // The ball must be at rest first, otherwise the velocity after one step of free fall would
        // not equal gravity times the step.
        ASSERT_NEAR(pitch.world.velocity(ball).y, 0, 1e-3f);
        if (change == Change::BallLayer)
            pitch.world.setLayer(ball, 15);
        else
            pitch.world.setLayersCollide(8, 1, false);
        pitch.world.step(kStep);
        EXPECT_EQ(pitch.world.collisionEnds().size(), 1u);
        // One step of free fall gives -9.81 / 120 = -0.082. Any remaining push from the floor
        // would hold the value nearer zero.
        EXPECT_NEAR(pitch.world.velocity(ball).y, -9.81f * kStep, 1e-3f);  // falling freely
        pitch.run(0.4f);
        // After 49 steps the ball has fallen about 0.83, from 0.3 to about -0.53, so even its
        // upper edge is below the floor's top.
        EXPECT_LT(pitch.world.position(ball).y, -kBallRadius);  // sunk into the floor

        // Back to a layer that meets the floor, from inside it: the floor pushes the ball out again.
        if (change == Change::BallLayer)
            pitch.world.setLayer(ball, 8);
        else
            pitch.world.setLayersCollide(8, 1, true);
        const float sinking = pitch.world.velocity(ball).y;
        // The fall has reached about -4 by now. Without this check, the loose bound after the next
        // step could hold for a ball that was barely moving.
        ASSERT_LT(sinking, -3.0f);
        pitch.world.step(kStep);
        EXPECT_EQ(pitch.world.collisionBegins().size(), 1u);
        EXPECT_GT(pitch.world.velocity(ball).y, -0.5f);  // the step's solver already met the floor
    }
}

TEST(PhysicsWorld, CollisionBeginReportsTheVelocityBeforeTheBounce) {
    struct Case {
        float speed;
        bool bullet;
    };
    // The fast ball is a bullet and covers 0.5 units a step, while the slow one is an ordinary
    // body, so the reported velocity is checked for both kinds.
    for (Case c : {Case{60, true}, Case{3, false}}) {
        SCOPED_TRACE(c.speed);
        Pitch pitch;
        BodyId floor = pitch.wall({0, -0.5f}, {3, 0.5f});
        BodyId ball = pitch.ball({0.4f, 2}, {0, -c.speed}, c.bullet);
        const CollisionEvent* hit = nullptr;
        // Stops on the first step with a contact, because hit points into the world's event list.
        // Another step before the checks could change what it points at.
        for (int i = 0; i < 120 && !hit; ++i) {
            pitch.world.step(kStep);
            if (!pitch.world.collisionBegins().empty()) hit = &pitch.world.collisionBegins()[0];
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(pitch.world.collisionBegins().size(), 1u);
        // Either body may be side A, so the checks below first work out the ball's side and then
        // flip the directed values to match.
        const bool ballIsA = hit->a.body == ball;
        const ContactSide& floorSide = ballIsA ? hit->b : hit->a;
        EXPECT_EQ(floorSide.body, floor);
        EXPECT_EQ(floorSide.fixtureUserId, 22u);
        Vec2 ballVelocity = ballIsA ? hit->velocityA : hit->velocityB;
        // The event must hold the speed from before the bounce: under -57 for the fast ball and
        // under -2.85 for the slow one. The world itself already reports an upward velocity.
        EXPECT_LT(ballVelocity.y, -c.speed * 0.95f);    // still falling at the contact
        EXPECT_GT(pitch.world.velocity(ball).y, 0.0f);  // the very next step has bounced it
        EXPECT_NEAR(hit->point.x, 0.4f, 0.01f);
        EXPECT_NEAR(hit->point.y, 0, 0.02f);
        // The event's normal points from A to B, so it is reversed when the ball is B. On a level
        // floor the result is straight down.
        Vec2 fromBallToFloor = ballIsA ? hit->normal : hit->normal * -1;
        EXPECT_NEAR(fromBallToFloor.y, -1, 1e-3f);
        // The relative velocity is B's minus A's. With the ball as A and a still floor that is
        // minus the ball's velocity, hence the sign change.
        Vec2 approach = ballIsA ? hit->relativeVelocity * -1 : hit->relativeVelocity;
        EXPECT_LT(approach.y, -c.speed * 0.95f);
    }
}

TEST(PhysicsWorld, ForceActsForOneStepAsVelocityChangeOfForceTimesStepOverMass) {
    Pitch pitch({0, 0});
    BodyId ball = pitch.ball({0, 0}, {}, false);
    const float defaultMass = pitch.world.mass(ball);
    EXPECT_NEAR(defaultMass, kBallDensity * 3.14159f * kBallRadius * kBallRadius, 1e-3f);
    for (float mass : {defaultMass, 1.0f}) {
        pitch.world.setMass(ball, mass);
        // Clears the speed left by the previous mass, which would otherwise add to this pass's
        // result.
        pitch.world.setVelocity(ball, {});
        pitch.world.addForce(ball, {120, -60});
        pitch.world.step(kStep);
        // 120 units of force for 1/120 second is an impulse of 1, so the speed gained is 1 / mass:
        // about 2.36 for the default mass of 0.424 and 1 for mass 1. The y force of -60 gives half
        // of that, downwards.
        EXPECT_NEAR(pitch.world.velocity(ball).x, 1 / mass, 1e-4f);
        EXPECT_NEAR(pitch.world.velocity(ball).y, -0.5f / mass, 1e-4f);
        pitch.world.step(kStep);
        EXPECT_NEAR(pitch.world.velocity(ball).x, 1 / mass, 1e-4f);  // the force is gone
    }
}

TEST(PhysicsWorld, PreviousStateTrailsByOneStepAndTeleportsDoNotSmear) {
    Pitch pitch({0, 0});
    BodyId ball = pitch.ball({0, 0}, {12, 0}, false);
    pitch.world.setAngularVelocity(ball, 120);
    pitch.world.step(kStep);
    EXPECT_NEAR(pitch.world.previousPosition(ball).x, 0, 1e-5f);
    EXPECT_NEAR(pitch.world.position(ball).x, 0.1f, 1e-5f);
    // A quarter of the way from the previous x of 0 to the current 0.1.
    EXPECT_NEAR(pitch.world.interpolatedPosition(ball, 0.25f).x, 0.025f, 1e-5f);
    EXPECT_NEAR(pitch.world.previousAngle(ball), 0, 1e-4f);
    // Angles are in degrees: 120 per second turns the ball by 1 in a step.
    EXPECT_NEAR(pitch.world.angle(ball), 1, 1e-3f);
    pitch.world.setTransform(ball, {5, 5}, 90);
    EXPECT_EQ(pitch.world.previousPosition(ball), (Vec2{5, 5}));
    // The teleport overwrites the previous state too, so halfway is still 90. Had the old angle of
    // 1 been kept, the result would be 45.5 and a drawn ball would sweep across the gap.
    EXPECT_NEAR(pitch.world.interpolatedAngle(ball, 0.5f), 90, 1e-3f);
}

TEST(PhysicsWorld, ChainsCollideOnTheRightOfEachEdgeSoClockwiseEnclosuresHoldTheBall) {
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        Pitch pitch({0, 0});
        // Listed clockwise: the first edge runs up the left side, so its right is the inside.
        // Reversing the list turns the colliding sides outwards.
        std::vector<Vec2> square{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
        if (!clockwise) std::reverse(square.begin(), square.end());
        BodyId walls = pitch.ground();
        ASSERT_FALSE(pitch.world.createFixture(walls, ShapeDef::chain(square, true)).isNull());
        // The slanted shot travels 60 units in the second that follows, enough for several bounces
        // between walls 4 units apart.
        BodyId ball = pitch.ball({0, 0}, rotate({60, 0}, 20));
        pitch.run(1);
        Vec2 at = pitch.world.position(ball);
        // The ball must end inside for the clockwise square and outside for the reversed one, so
        // the one-sided behaviour is checked in both directions.
        EXPECT_EQ(std::fabs(at.x) < 2 && std::fabs(at.y) < 2, clockwise);
    }
}

TEST(PhysicsWorld, StaleHandlesAreDetectedAfterDestroy) {
    clearLogRing();
    Pitch pitch;
    Flipper flipper = pitch.flipper({0, 0});
    BodyId ball = pitch.ball({5, 5}, {1, 0});
    pitch.world.destroyBody(flipper.body);
    pitch.world.destroyBody(ball);
    EXPECT_FALSE(pitch.world.isValid(ball));
    EXPECT_FALSE(pitch.world.isValid(flipper.hinge));  // went with its body
    EXPECT_EQ(pitch.world.bodyCount(), 0);

    // The new ball takes the freed slot; the old handle must not reach it.
    BodyId next = pitch.ball({1, 1}, {0, 0});
    // The test needs the slot to be reused. With equal indexes the handles can differ only in
    // their remaining part, and that difference is what must reject the old one.
    ASSERT_EQ(next.index, ball.index);
    ASSERT_NE(next, ball);
    pitch.world.setVelocity(ball, {50, 50});
    pitch.world.setTransform(ball, {9, 9}, 0);
    pitch.world.setLayer(ball, 3);
    pitch.world.setMotorSpeed(flipper.hinge, 100);
    pitch.world.destroyBody(ball);
    // Reading through a stale handle gives a zero vector, not the position {1, 1} of the ball now
    // in the slot.
    EXPECT_EQ(pitch.world.position(ball), Vec2{});
    EXPECT_EQ(pitch.world.velocity(next), Vec2{});
    EXPECT_EQ(pitch.world.position(next), (Vec2{1, 1}));
    EXPECT_EQ(pitch.world.layer(next), 0);
    EXPECT_TRUE(pitch.world.isValid(next));
    // Five changing calls and one position read went through dead handles. The isValid() checks
    // above are not counted.
    EXPECT_EQ(pitch.world.staleHandleUses(), 6);
    EXPECT_EQ(loggedErrorCount(), 1);  // only the first is logged
    pitch.world.step(kStep);
}

TEST(PhysicsWorld, BadDefinitionsAreRefusedWithOneLogLineEach) {
    clearLogRing();
    Pitch pitch;
    BodyId body = pitch.world.createBody({});
    // Unlike stale handles, where repeats stay silent, each refused shape must log its own error,
    // so the expected count is the list's size, seven.
    const std::vector<ShapeDef> bad{
        ShapeDef::circle(0),
        ShapeDef::box({0, 1}),
        ShapeDef::polygon({{0, 0}, {1, 1}, {2, 2}}),    // on one line
        ShapeDef::polygon({{0, 0}, {1, 0}}),            // too few points
        ShapeDef::chain({{0, 0}, {0, 0.001f}}, false),  // points closer than 0.005
        ShapeDef::chain({{0, 0}, {1, 0}}, true),        // a loop of two
        ShapeDef::circle(std::nanf(""))};
    for (const ShapeDef& def : bad) EXPECT_TRUE(pitch.world.createFixture(body, def).isNull());
    EXPECT_EQ(loggedErrorCount(), static_cast<int>(bad.size()));
    // The body that refused seven shapes must still accept a valid one, and the world must still
    // step with it.
    EXPECT_FALSE(pitch.world.createFixture(body, ShapeDef::polygon({{0, 0}, {1, 0}, {0, 1}})).isNull());
    pitch.world.step(kStep);
}
