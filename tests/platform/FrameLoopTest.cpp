// The frame loop's order, clocks, routines and schedules, as components see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FrameClock.h"
#include "platform/core/SceneObject.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

std::vector<std::string> g_events;

class Recorder : public Component {
    K_COMPONENT(Recorder)
    std::string id = "r";
    void onCreated() override { g_events.push_back(id + ":created"); }
    void onEnable() override { g_events.push_back(id + ":enable"); }
    void onStart() override {
        g_events.push_back(id + ":start");
        startRoutine(tick());
    }
    void onPhysicsStep() override { g_events.push_back(id + ":step"); }
    void onFrame() override { g_events.push_back(id + ":frame"); }
    void onDisable() override { g_events.push_back(id + ":disable"); }
    void onDestroy() override { g_events.push_back(id + ":destroy"); }
    Routine tick() {
        g_events.push_back(id + ":routine-begin");
        co_await wait_frames(1);
        g_events.push_back(id + ":routine-resumed");
    }
};

TEST(FrameLoop, HooksRunInFrameOrderAndStartsFollowBuildOrder) {
    g_events.clear();
    test::HeadlessEngine e;
    e.load([](Scene& s) {
        s.create("a").addComponent<Recorder>().id = "a";
        s.create("b").addComponent<Recorder>().id = "b";
    });
    // Every object exists before the first onCreated.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enable", "b:created", "b:enable"}));
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "a:routine-begin", "b:start", "b:routine-begin",
                                                  "a:step", "b:step", "a:step", "b:step", "a:frame", "b:frame"}));
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:step", "b:step", "a:step", "b:step", "a:frame", "b:frame",
                                                  "a:routine-resumed", "b:routine-resumed"}));
}

TEST(FrameLoop, DestroyedObjectIsEmptyAtOnceAndGoneAtFrameEnd) {
    g_events.clear();
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) { scene.create("a").addComponent<Recorder>().id = "a"; });
    e.frames(1);
    SceneObject* a = s.find("a");
    ASSERT_NE(a, nullptr);
    Ref<SceneObject> handle(a);
    Ref<Recorder> comp(a->getComponent<Recorder>());
    g_events.clear();
    s.destroy(*a);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(comp);
    EXPECT_EQ(s.find("a"), nullptr);
    EXPECT_EQ(s.roots().size(), 1u);  // still held until the frame ends
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:disable"}));
    e.frames(1);
    EXPECT_TRUE(s.roots().empty());
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:disable", "a:destroy"}));
}

// Switches another component on or off from its own frame hook, at a given frame.
class Switcher : public Component {
    K_COMPONENT(Switcher)
    Ref<Recorder> target;
    int atFrame = 0;
    bool enable = false;
    void onFrame() override {
        if (target && engine().time().frameCount == atFrame) target->setEnabled(enable);
    }
};

// Which recorders ran their frame hook in the last frame, in order.
std::vector<std::string> framesRun() {
    std::vector<std::string> out;
    for (const std::string& event : g_events)
        if (event.ends_with(":frame")) out.push_back(event.substr(0, event.find(':')));
    return out;
}

class Plain : public Component {
    K_COMPONENT(Plain)
};

TEST(FrameLoop, ComponentsKeepTheirBuildOrderWhenTheyStartLateOrAreSwitchedOffAndOn) {
    g_events.clear();
    test::HeadlessEngine e;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    e.load([&](Scene& scene) {
        a = &scene.create("a");
        a->addComponent<Recorder>().id = "a";
        b = &scene.create("b");
        b->addComponent<Recorder>().id = "b";
        b->setActive(false);
        // Components that leave every hook idle between them, as labels and images do.
        for (int i = 0; i < 3; ++i) scene.create("plain").addComponent<Plain>();
        // Before c in the order, so that what they do to it shows in the same pass.
        auto& off = scene.create("switch-off").addComponent<Switcher>();
        auto& on = scene.create("switch-on").addComponent<Switcher>();
        auto& c = scene.create("c").addComponent<Recorder>();
        c.id = "c";
        off.target = Ref<Recorder>(&c);
        off.atFrame = 4;
        on.target = Ref<Recorder>(&c);
        on.atFrame = 6;
        on.enable = true;
    });
    e.frames(2);
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "c"}));
    // b starts later than the others yet runs in its place between a and c, not after them. At frame 4 c is
    // switched off before its turn and misses it.
    b->setActive(true);
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "b"}));
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "b"}));
    // Frame 6: switched on again during the pass, before its turn: it runs in this very pass, in its place.
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "b", "c"}));
    // Off and on again at once: it keeps its place and its start is not repeated.
    a->setActive(false);
    a->setActive(true);
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:start"), 0);
    // Moved under a hidden object it stops running; moved back out, it runs again in its place.
    SceneObject& hidden = e.scene().create("hidden");
    hidden.setActive(false);
    b->setParent(&hidden);
    g_events.clear();
    e.frames(2);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "c", "a", "c"}));
    b->setParent(nullptr);
    g_events.clear();
    e.frames(1);
    EXPECT_EQ(framesRun(), (std::vector<std::string>{"a", "b", "c"}));
}

class Waiter : public Component {
    K_COMPONENT(Waiter)
    double seconds = 0.015;
    bool real = false;
    int resumedAtFrame = -1;
    void onStart() override { startRoutine(run()); }
    Routine run() {
        if (real) co_await wait_real_seconds(seconds);
        else co_await wait_game_seconds(seconds);
        resumedAtFrame = static_cast<int>(engine().time().frameCount);
    }
};

TEST(FrameLoop, RoutineWaitsCountFramesOfTheRightClock) {
    struct Case {
        double seconds;
        bool real;
        double timeScale;
        double frameTime;
        int expectedResumeFrame;  // -1: not resumed within 200 frames
    };
    const Case cases[] = {
        {0.015, false, 1.0, 1.0 / 60, 2},  // started in frame 1: resumes one frame later
        {1.0, false, 1.0, 0.01, 100},      // started in frame 1 at 0 s: 100 frames of 0.01 s make exactly 1 s
        {0.5, false, 0.0, 1.0 / 60, -1},   // game time stands still at time scale 0
        {0.5, true, 0.0, 1.0 / 60, 31},    // real time does not
    };
    for (const Case& c : cases) {
        test::HeadlessEngine e;
        e.load([&](Scene& s) {
            auto& w = s.create("w").addComponent<Waiter>();
            w.seconds = c.seconds;
            w.real = c.real;
        });
        e.time().timeScale = c.timeScale;
        Waiter* w = e.scene().find("w")->getComponent<Waiter>();
        for (int i = 0; i < 200 && w->resumedAtFrame < 0; ++i) e.frames(1, c.frameTime);
        EXPECT_EQ(w->resumedAtFrame, c.expectedResumeFrame) << c.seconds << " s, real " << c.real;
    }
}

TEST(FrameLoop, TimeScaleZeroStopsPhysicsAndSchedulesButNotFrames) {
    g_events.clear();
    test::HeadlessEngine e;
    int calls = 0;
    e.load([&](Scene& s) { s.create("a").addComponent<Recorder>().id = "a"; });
    e.scene().find("a")->getComponent<Recorder>()->invokeRepeating([&] { ++calls; }, 0.1, 0.1);
    e.frames(60);  // one second: ten calls
    EXPECT_EQ(calls, 10);
    e.time().timeScale = 0;
    g_events.clear();
    e.frames(60);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:step"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:frame"), 60);
}

TEST(FrameLoop, BackgroundLoadSwitchesAfterPreparationAtFrameEnd) {
    test::HeadlessEngine e;
    e.load([](Scene& s) { s.create("old"); });
    std::atomic<bool> release{false};
    engine().registerScene(91, {"next", [](Scene& s) { s.create("new"); }, [&] {
                                    while (!release) std::this_thread::yield();
                                }});
    EXPECT_FALSE(engine().waitForBackgroundLoad(10.0)) << "no load: nothing to wait for";
    auto op = engine().loadSceneAsync(91);
    e.frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(engine().waitForBackgroundLoad(0.001)) << "the preparation is still running";
    EXPECT_NE(e.scene().find("old"), nullptr);
    release = true;
    // Once the wait says the preparation is done, the very next frame shows the new scene.
    ASSERT_TRUE(engine().waitForBackgroundLoad(60.0));
    e.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.scene().buildIndex(), 91);
    EXPECT_NE(e.scene().find("new"), nullptr);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

// Asks for another scene from inside its own frame hook.
class SceneHopper : public Component {
    K_COMPONENT(SceneHopper)
    bool hopped = false;
    void onFrame() override {
        if (hopped) return;
        hopped = true;
        engine().loadSceneNow(93);
        // Still in this frame: the running scene and this object stay until the frame ends.
        EXPECT_EQ(engine().scene()->buildIndex(), 92);
        EXPECT_TRUE(life()->alive);
    }
};

TEST(FrameLoop, ASwitchAskedForInsideAFrameHappensAtItsEndAndHeadlessLoadsWaitForTheirPreparation) {
    test::HeadlessEngine e;
    engine().registerScene(93, {"next", [](Scene& s) { s.create("arrived"); }, {}});
    e.load([](Scene& s) { s.create("hopper").addComponent<SceneHopper>(); }, 92);
    e.frames(1);
    EXPECT_EQ(e.scene().buildIndex(), 93);
    EXPECT_NE(e.scene().find("arrived"), nullptr);

    std::atomic<bool> prepared{false};
    engine().registerScene(94, {"slow", [](Scene& s) { s.create("slow"); }, [&] {
                                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                    prepared = true;
                                }});
    engine().setBlockingLoads(true);
    auto op = engine().loadSceneAsync(94);
    e.frames(1);
    engine().setBlockingLoads(false);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.scene().buildIndex(), 94);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

class Counter : public Component {
    K_COMPONENT(Counter)
    int calls = 0;
    void onStart() override { invokeRepeating([this] { ++calls; }, 0.1, 0.1); }
};

TEST(FrameLoop, ASchedulePausedWithItsObjectDoesNotCatchUpInABurst) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) { scene.create("clock").addComponent<Counter>(); });
    SceneObject* clock = s.find("clock");
    Counter* counter = clock->getComponent<Counter>();
    e.frames(30);  // half a second: five calls
    EXPECT_EQ(counter->calls, 5);
    clock->setActive(false);
    e.frames(60);
    clock->setActive(true);
    e.frames(1);
    EXPECT_LE(counter->calls, 6);
    e.frames(30);
    EXPECT_GE(counter->calls, 9);
    EXPECT_LE(counter->calls, 11);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

// Each call of its repeating schedule schedules a batch of one-shot calls, which grows the list of schedules
// while it is being run.
class Spawner : public Component {
    K_COMPONENT(Spawner)
    int repeats = 0;
    int oneShots = 0;
    void onStart() override {
        invokeRepeating(
            [this] {
                ++repeats;
                for (int i = 0; i < 50; ++i) invokeRepeating([this] { ++oneShots; }, 0.05, 0);
            },
            0.1, 0.1);
    }
};

TEST(FrameLoop, ASchedulesActionMayScheduleMore) {
    test::HeadlessEngine e;
    Spawner* spawner = e.load([](Scene& s) { s.create("spawner").addComponent<Spawner>(); })
                           .find("spawner")
                           ->getComponent<Spawner>();
    e.frames(60);  // one second: ten calls, each followed by its fifty one-shots 0.05 s later
    EXPECT_EQ(spawner->repeats, 10);
    EXPECT_EQ(spawner->oneShots, 9 * 50);
    e.frames(6);
    EXPECT_EQ(spawner->repeats, 11);
    EXPECT_EQ(spawner->oneShots, 10 * 50);
}

int g_steps = 0;

class StepCounter : public Component {
    K_COMPONENT(StepCounter)
    void onPhysicsStep() override { ++g_steps; }
};

TEST(FrameLoop, ALongFrameIsABriefSlowDownNotABurstOfCatchUpSteps) {
    test::HeadlessEngine e;
    e.load([](Scene& s) { s.create("counter").addComponent<StepCounter>(); });
    e.frames(10);
    g_steps = 0;
    e.frames(1, 2.0);  // the process stalled for two seconds
    EXPECT_LE(g_steps, 8) << "a frame runs at most eight physics steps";
    EXPECT_GT(g_steps, 0);
    // The steps that did not fit are dropped: the frames after it run at the normal two steps a frame.
    g_steps = 0;
    e.frames(30);
    EXPECT_GE(g_steps, 60);
    EXPECT_LE(g_steps, 61);
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

TEST(FrameLoop, APacedClockHandsTheRestOfItsFrameToTheWakeUpAndTheSimulatedOneNeverWaits) {
    std::unique_ptr<FrameClock> clocks[] = {makeWallClock(), makeFixedStepClock()};
    for (auto& clock : clocks) {
        clock->beginFrame();
        double offered = -1;
        int asked = 0;
        clock->endFrame(false, 60, [&](double seconds) {
            ++asked;
            offered = seconds;
            return true;  // ready: the sleep ends here
        });
        EXPECT_EQ(asked, 1);
        EXPECT_GT(offered, 0.0);
        EXPECT_LE(offered, 1.0 / 60.0);
        clock->beginFrame();
        clock->endFrame(true, 60, [&](double) { return ++asked, true; });
        EXPECT_EQ(asked, 1) << "a frame that does not wait asks nothing";
    }
    auto simulated = makeSimulatedClock();
    simulated->beginFrame();
    bool asked = false;
    simulated->endFrame(false, 60, [&](double) { return asked = true; });
    EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace korvalo
