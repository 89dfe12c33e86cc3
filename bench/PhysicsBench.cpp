// Cost of one physics step (1/120 s) of a pinball-like match world: an enclosure, two flippers on motors, a
// bullet ball in play, computer figures (kinematic and dynamic) with kick zones, and trigger zones.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

using namespace korvalo;

namespace {
std::atomic<long> wallClockReads{0};
}

// Counts the wall-clock reads of this program: Box2D's step timer is the one caller that reads this clock
// inside a step, and the game's do-nothing timer is meant to leave it unread.
extern "C" int gettimeofday(struct timeval* tv, void* tz) noexcept {
    using Real = int (*)(struct timeval*, void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gettimeofday"));
    wallClockReads.fetch_add(1, std::memory_order_relaxed);
    return real(tv, tz);
}

namespace {

constexpr float kStep = 1.0f / 120;
constexpr int kFigureLayer = 9;

struct MatchWorld {
    PhysicsWorld world;
    BodyId ball;
    JointId left, right;
    std::vector<BodyId> figures;
    std::vector<float> homes;  // lane centres
    int steps = 0;

    static ShapeDef material(ShapeDef shape, float density, float restitution) {
        shape.density = density;
        shape.friction = 0.4f;
        shape.restitution = restitution;
        return shape;
    }
    BodyId make(BodyType type, Vec2 at, std::initializer_list<ShapeDef> shapes, bool bullet = false) {
        BodyDef def;
        def.type = type;
        def.position = at;
        def.bullet = bullet;
        BodyId id = world.createBody(def);
        for (const ShapeDef& s : shapes) world.createFixture(id, s);
        return id;
    }
    JointId flipper(Vec2 pivot, float sign) {
        BodyId body = make(BodyType::Dynamic, pivot,
                           {material(ShapeDef::box({0.95f, 0.15f}, {sign * 0.95f, 0}), 4, 0.2f)});
        HingeDef h;
        h.bodyB = body;
        h.anchor = pivot;
        h.enableMotor = true;
        h.motorSpeed = sign * -3200;
        h.maxMotorTorque = 3200;
        h.enableLimit = true;
        h.lowerAngle = -30;
        h.upperAngle = 30;
        return world.createHinge(h);
    }
    static ShapeDef zone(Vec2 halfExtents) {
        ShapeDef s = ShapeDef::box(halfExtents);
        s.isTrigger = true;
        return s;
    }

    BodyId figure(BodyType type, Vec2 at) {
        ShapeDef kick = ShapeDef::circle(0.55f);
        kick.isTrigger = true;
        BodyDef def;
        def.type = type;
        def.position = at;
        def.gravityScale = 0;
        def.fixedRotation = true;
        def.linearDamping = 2;
        def.layer = kFigureLayer;
        BodyId id = world.createBody(def);
        world.createFixture(id, material(ShapeDef::circle(0.35f), 3, 0.3f));
        world.createFixture(id, kick);
        return id;
    }

    // 1 enclosure + 4 guide walls + 2 flippers + 1 ball + 36 figures + 6 zones = 50 bodies.
    MatchWorld() {
        world.setLayersCollide(kFigureLayer, kFigureLayer, false);
        make(BodyType::Static, {},
             {material(ShapeDef::chain({{-5.5f, -10}, {-5.5f, 10}, {5.5f, 10}, {5.5f, -10}}, false), 0,
                       0.5f)});
        make(BodyType::Static, {-3.8f, -6.5f}, {material(ShapeDef::box({1.6f, 0.1f}, {}, -30), 0, 0.5f)});
        make(BodyType::Static, {3.8f, -6.5f}, {material(ShapeDef::box({1.6f, 0.1f}, {}, 30), 0, 0.5f)});
        make(BodyType::Static, {-5, 6}, {material(ShapeDef::circle(0.4f), 0, 0.8f)});
        make(BodyType::Static, {5, 6}, {material(ShapeDef::circle(0.4f), 0, 0.8f)});
        left = flipper({-2.4f, -7.5f}, 1);
        right = flipper({2.4f, -7.5f}, -1);
        ball = make(BodyType::Dynamic, {-2, -5}, {material(ShapeDef::circle(0.3f), 1.5f, 0.2f)}, true);
        // Six rows of six, every figure in its own lane; half of them dynamic (a hazard may push them).
        for (int i = 0; i < 36; ++i) {
            Vec2 home{-4.6f + (i % 6) * 1.85f, -3 + (i / 6) * 2.2f};
            figures.push_back(figure(i % 2 ? BodyType::Dynamic : BodyType::Kinematic, home));
            homes.push_back(home.x);
        }
        make(BodyType::Static, {0, 9.6f}, {zone({1.5f, 0.3f})});   // goal
        make(BodyType::Static, {0, -9.8f}, {zone({5.4f, 0.2f})});  // lost ball
        for (int i = 0; i < 4; ++i)
            make(BodyType::Static, {-4.5f + i * 3, -1}, {zone({0.3f, 0.3f})});  // flags
        world.step(kStep);
    }

    // One frame's worth of game logic around a step: flippers flap, figures shadow the ball and kick it
    // down, a lost or wedged ball comes back at a spawn point with a shot upwards.
    void step() {
        if (steps % 40 == 0) {
            const float up = (steps / 40) % 2 ? 3200.0f : -3200.0f;
            world.setMotorSpeed(left, up);
            world.setMotorSpeed(right, -up);
        }
        const Vec2 at = world.position(ball);
        for (size_t i = 0; i < figures.size(); ++i) {
            const float target = std::clamp(at.x, homes[i] - 0.6f, homes[i] + 0.6f);
            const float dx = target - world.position(figures[i]).x;
            world.setVelocity(figures[i], {std::clamp(dx * 3, -4.0f, 4.0f), 0});
        }
        world.step(kStep);
        bool respawn = steps % 240 == 0 && world.velocity(ball).length() < 0.5f;  // wedged somewhere
        for (const TriggerEvent& e : world.triggerEnters()) {
            if (e.other.body != ball) continue;
            if (world.position(ball).y < -9) {
                respawn = true;
            } else if (world.isValid(e.trigger.body) && world.bodyType(e.trigger.body) != BodyType::Static) {
                world.addForce(ball, {static_cast<float>(steps % 400 - 200), -800});  // a figure's kick
            }
        }
        if (respawn) {
            world.setTransform(ball, {steps % 2 ? 2.0f : -2.0f, -5}, 0);
            world.setVelocity(ball, {steps % 3 - 1.0f, 45});
        }
        ++steps;
    }
};

void BM_PhysicsStepMatchWorld50Bodies(benchmark::State& state) {
    MatchWorld match;
    for (int i = 0; i < 600; ++i) match.step();  // past the start-up
    double speeds = 0;
    int events = 0;
    const long readsBefore = wallClockReads.load();
    for (auto _ : state) {
        match.step();
        speeds += match.world.velocity(match.ball).length();
        events += static_cast<int>(match.world.triggerEnters().size() + match.world.collisionBegins().size());
    }
    const long clockReads = wallClockReads.load() - readsBefore;
    if (clockReads > 0) state.SkipWithError("the physics step reads the wall clock (Box2D's own timer is linked)");
    state.counters["clockReads"] = static_cast<double>(clockReads);
    // Shows that the world is alive: the ball's mean speed and the enter and collision events a step.
    state.counters["bodies"] = match.world.bodyCount();
    state.counters["ballSpeed"] = speeds / static_cast<double>(state.iterations());
    state.counters["events"] = events / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepMatchWorld50Bodies);

}  // namespace
