// Headless frame cost of a busy scene (logic and physics); simulated time per wall second of a bot match.
#include <benchmark/benchmark.h>

#include "BenchInput.h"

#include <chrono>

#include "app/AutoplayBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "scenes/SinglePlayerScene.h"

namespace korvalo {
namespace {

// A little work per frame, as a typical game component does.
class Spinner : public Component {
    K_COMPONENT(Spinner)
    float speed = 90;
    void onFrame() override {
        Vec3 e = transform().localEulerAngles();
        e.z += speed * static_cast<float>(engine().time().deltaTime);
        transform().setLocalEulerAngles(e);
    }
};

void buildBusyScene(Scene& s) {
    SceneObject& walls = s.create("walls");
    walls.addComponent<ChainCollider>().points = {{-5.3f, -10}, {-5.3f, 9.6f}, {5.3f, 9.6f}, {5.3f, -10}, {-5.3f, -10}};
    for (int i = 0; i < 150; ++i) s.create("prop" + std::to_string(i)).addComponent<Spinner>();
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = s.create("body" + std::to_string(i));
        o.transform().setLocalPosition({-4.5f + (i % 10), -8.0f + static_cast<float>(i / 10) * 3});
        auto& rb = o.addComponent<RigidBody>();
        rb.bodyType = i % 5 == 0 ? RigidBodyType::Kinematic : RigidBodyType::Dynamic;
        auto& c = o.addComponent<CircleCollider>();
        c.radius = 0.3f;
        c.restitution = 0.5f;
        if (i % 5 == 0) {
            auto& zone = o.addComponent<CircleCollider>();
            zone.radius = 0.6f;
            zone.isTrigger = true;
        }
        o.addComponent<Spinner>();
    }
}

void runScene(benchmark::State& state, int index, std::function<void(Scene&)> build) {
    setLogToStderr(false);
    engine().reset();
    engine().registerScene(index, {"bench", std::move(build), {}});
    engine().loadSceneNow(index);
    for (int i = 0; i < 60; ++i) engine().runFrame(1.0 / 60);
    for (auto _ : state) engine().runFrame(1.0 / 60);
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine().reset();
}

void BM_BusySceneFrame(benchmark::State& state) { runScene(state, 95, buildBusyScene); }
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMicrosecond);

// Simulated seconds per wall second of the single-player match played by the bot, as --autoplay runs it.
void BM_AutoplaySimulationSpeed(benchmark::State& state) {
    setLogToStderr(false);
    engine().reset();
    installBenchInput();
    engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, {}});
    // The bot joins every match, as --autoplay has it: the end dialogue's restart reloads the scene.
    engine().hooks().sceneLoaded = [](Scene& scene) { scene.create("Autoplay").addComponent<AutoplayBot>(); };
    engine().loadSceneNow(2);
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 600; ++i) engine().runFrame(1.0 / 60);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += 10;
    }
    state.counters["times_real_time"] = simulated / wall;
    engine().reset();
}
BENCHMARK(BM_AutoplaySimulationSpeed)->Unit(benchmark::kMillisecond);

// Building the single-player scene anew (its sounds already rendered): the scene switch of a restart.
void BM_MatchSceneSwitch(benchmark::State& state) {
    setLogToStderr(false);
    engine().reset();
    engine().registerScene(98, {"bench", buildSinglePlayerScene, {}});
    engine().loadSceneNow(98);
    engine().runFrame(1.0 / 60);  // every start hook has run once, every sound is rendered
    for (auto _ : state) {
        engine().loadSceneNow(98);
        engine().runFrame(1.0 / 60);
    }
    engine().reset();
}
BENCHMARK(BM_MatchSceneSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalo
