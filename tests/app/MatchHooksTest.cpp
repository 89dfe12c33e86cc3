// The tools outside the game reach a match only through the hooks its scene fills: a scene with a ball and
// a block of its own is dumped and has its ball placed, a scene without hooks is no match, and the bot works
// whatever flippers the hooks name, also those at the top end of the pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/Dump.h"
#include "app/Script.h"
#include "game/Layers.h"
#include "game/MatchHooks.h"
#include "platform/app/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "scenes/kit/MenuPanels.h"
#include "scenes/kit/Prefabs.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using kit::End;

RigidBody& addBall(Scene& scene, Vec2 at) {
    SceneObject& o = scene.create("Ball");
    o.setLayer(kBallLayer);
    o.transform().setLocalPosition(at);
    auto& body = o.addComponent<RigidBody>();
    body.bullet = true;
    o.addComponent<CircleCollider>().radius = kit::kBallRadius;
    return body;
}

// Runs script text on the running scene; the error of a failing line, or "" when it ran.
std::string run(test::HeadlessEngine& e, const std::string& text, std::string* out = nullptr) {
    const Loaded<Script> parsed = parseScript(text);
    if (!parsed) return parsed.error;
    const Script& script = *parsed;
    std::string error;
    ScriptHost host;
    host.frame = [&e] { e.frames(1); };
    host.output = [out](const std::string& line) {
        if (out) *out += line + "\n";
    };
    runScript(script, host, error);
    return error;
}

TEST(MatchHooks, AMatchSceneIsDumpedAndHasItsBallPlacedThroughItsHooksAndOtherScenesAreNot) {
    test::HeadlessEngine e;
    RigidBody* ball = nullptr;
    e.load([&](Scene& scene) {
        scene.system<PhysicsScene>().setGravity({0, 0});
        ball = &addBall(scene, {1, -2});
        MatchHooks& hooks = scene.system<MatchHooks>();
        hooks.ball = [&ball] { return ball; };
        hooks.dump = [](nlohmann::json& d) { d["mp"] = {{"lostBalls", {2, 1}}}; };
    });
    nlohmann::json d = dumpState();
    ASSERT_TRUE(d["ball"].is_object()) << d.dump();
    EXPECT_FLOAT_EQ(d["ball"]["x"].get<float>(), 1);
    EXPECT_FLOAT_EQ(d["ball"]["y"].get<float>(), -2);
    EXPECT_EQ(d["mp"]["lostBalls"], nlohmann::json::array({2, 1}));

    EXPECT_EQ(run(e, "place-ball 3 4 0 5\n"), "");
    EXPECT_NEAR(ball->position().x, 3, 1e-4);
    EXPECT_NEAR(ball->position().y, 4, 1e-4);
    EXPECT_NEAR(ball->velocity().y, 5, 1e-4);

    // The ball gone: the dump says so and there is nothing to place.
    ball = nullptr;
    EXPECT_TRUE(dumpState()["ball"].is_null());
    EXPECT_NE(run(e, "place-ball 0 0 0 0\n").find("no ball in play to place"), std::string::npos);

    // A scene that fills no hooks is no match, whatever balls it holds.
    e.load([&](Scene& scene) { addBall(scene, {0, 0}); });
    EXPECT_FALSE(dumpState().contains("ball"));
    EXPECT_NE(run(e, "place-ball 0 0 0 0\n").find("no ball in play to place"), std::string::npos);
}

TEST(MatchHooks, TheBotFlicksABallOffATopFlipperWithThatFlippersRegion) {
    test::HeadlessEngine e;
    test::dispatchQueuedInput();
    RigidBody* ball = nullptr;
    Ref<AutoplayBot> bot;
    e.load([&](Scene& scene) {
        PhysicsScene& physics = scene.system<PhysicsScene>();
        applyMatchLayerMatrix(physics);
        physics.setGravity({0, 9.81f});  // the top half plays towards the top edge
        SceneObject& canvas = scene.create("Canvas");
        kit::stretchRect(canvas);
        MatchHooks& hooks = scene.system<MatchHooks>();
        for (End end : {End::Bottom, End::Top}) {
            const kit::FlipperPair pair = kit::buildFlipperPair(scene, end);
            for (const kit::Flipper* f : {&pair.left, &pair.right}) {
                const bool left = f == &pair.left;
                Ref<HingeJoint> hinge = f->hinge;
                const float lift = f->liftSign * f->hinge.maxMotorTorque;
                SceneObject& region = kit::addTouchRegion(
                    scene, canvas, f->hinge.object().name + "Touch", kit::screenQuarter(end, left),
                    [hinge, lift](int) { hinge->setMotorSpeed(lift); },
                    [hinge, lift](int) { hinge->setMotorSpeed(-lift); });
                hooks.flippers.push_back({hinge, f->bladeSign, region});
            }
        }
        // Dropped onto the top left flipper's blade, a little way from its hinge.
        ball = &addBall(scene, {-1.5f, 6.0f});
        hooks.ball = [&ball] { return ball; };
        bot = scene.create("Autoplay").addComponent<AutoplayBot>();
    });
    float fastestTowardsCentre = 0;
    for (int frame = 0; frame < 120 && bot->flicks() == 0; ++frame) e.frames(1);
    ASSERT_EQ(bot->flicks(), 1) << "ball at " << ball->position().x << ", " << ball->position().y;
    for (int frame = 0; frame < 20; ++frame) {
        e.frames(1);
        fastestTowardsCentre = std::max(fastestTowardsCentre, -ball->velocity().y);
    }
    EXPECT_GT(fastestTowardsCentre, 15) << "flicked down the pitch, towards the bottom player";
    engine().hooks() = {};
}

}  // namespace
}  // namespace korvalo
