// The match kit builds its pieces for either end of the pitch: a piece at the top end plays as the bottom one
// mirrored in y, the walls let a ball out by every drain and nowhere else, and the touch quarters each take
// their own finger.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/Layers.h"
#include "platform/app/Input.h"
#include "platform/core/Canvas.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/MenuPanels.h"
#include "scenes/kit/Prefabs.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

using kit::End;
using kit::EndWall;

// The centre of a flipper's tip circle in the world.
Vec2 tip(const kit::Flipper& f) {
    const auto circles = f.hinge.object().getComponents<CircleCollider>();
    return f.hinge.transform().transformPoint(circles.back()->offset);
}

void expectMirrored(Vec2 bottom, Vec2 top, const std::string& label) {
    EXPECT_NEAR(top.x, bottom.x, 0.02f) << label;
    EXPECT_NEAR(top.y, -bottom.y, 0.02f) << label;
}

TEST(MatchKit, TopFlippersRestAndLiftAsTheBottomOnesMirrored) {
    test::HeadlessEngine e;
    std::optional<kit::FlipperPair> bottom, top;
    e.load([&](Scene& scene) {
        PhysicsScene& physics = scene.system<PhysicsScene>();
        applyMatchLayerMatrix(physics);
        physics.setGravity({0, 0});
        bottom.emplace(kit::buildFlipperPair(scene, End::Bottom));
        top.emplace(kit::buildFlipperPair(scene, End::Top));
    });
    EXPECT_NE(e.scene().find("FlipperTopLeft"), nullptr);
    EXPECT_NE(e.scene().find("FlipperTopRight"), nullptr);
    const kit::Flipper* bottoms[] = {&bottom->left, &bottom->right};
    const kit::Flipper* tops[] = {&top->left, &top->right};
    e.frames(10);
    std::vector<Vec2> rest;
    for (int i = 0; i < 2; ++i) {
        expectMirrored(tip(*bottoms[i]), tip(*tops[i]), "at rest " + std::to_string(i));
        rest.push_back(tip(*bottoms[i]));
        rest.push_back(tip(*tops[i]));
    }
    // Lifted, every tip swings from its drain towards the centre line, the top ones as the bottom ones.
    for (const kit::Flipper* f : {bottoms[0], bottoms[1], tops[0], tops[1]})
        f->hinge.setMotorSpeed(f->liftSign * f->hinge.maxMotorTorque);
    e.frames(10);
    for (int i = 0; i < 2; ++i) {
        const Vec2 b = tip(*bottoms[i]), t = tip(*tops[i]);
        expectMirrored(b, t, "lifted " + std::to_string(i));
        EXPECT_GT(b.y, rest[2 * i].y + 1) << "bottom " << i;
        EXPECT_LT(t.y, rest[2 * i + 1].y - 1) << "top " << i;
    }
}

TEST(MatchKit, TheWallsLetABallOutByEveryDrainAndHoldItInANet) {
    struct Case {
        EndWall bottom, top;
        const char* label;
    };
    const Case cases[] = {
        {EndWall::Drain, EndWall::Net, "single-player pitch"},
        {EndWall::Drain, EndWall::Drain, "two-ended pitch"},
        {EndWall::Net, EndWall::Drain, "net at the bottom"},
    };
    for (const Case& c : cases)
        for (End towards : {End::Bottom, End::Top}) {
            const float away = towards == End::Top ? 1.0f : -1.0f;
            test::HeadlessEngine e;
            RigidBody* ball = nullptr;
            e.load([&](Scene& scene) {
                PhysicsScene& physics = scene.system<PhysicsScene>();
                applyMatchLayerMatrix(physics);
                physics.setGravity({0, away * 9.81f});
                kit::buildWalls(scene, c.bottom, c.top);
                // Thrown sideways at a wall, so that it finds its way down the funnel or along the end wall.
                SceneObject& o = scene.create("Ball");
                o.setLayer(kBallLayer);
                o.transform().setLocalPosition({0.5f, away * 4});
                ball = &o.addComponent<RigidBody>();
                ball->bullet = true;
                o.addComponent<CircleCollider>().radius = kit::kBallRadius;
                ball->setVelocity({12, 0});
            });
            e.frames(300);
            const EndWall wall = towards == End::Top ? c.top : c.bottom;
            const std::string label =
                std::string(c.label) + (towards == End::Top ? ", to the top" : ", to the bottom");
            const Vec2 p = ball->position();
            EXPECT_LT(std::abs(p.x), kit::kWallX) << label;
            if (wall == EndWall::Drain)
                EXPECT_GT(away * p.y, 11) << label << ": out by the drain";
            else
                EXPECT_LT(away * p.y, kit::kGoalBackY) << label << ": held by the net or the end wall";
        }
}

TEST(MatchKit, TheLedBoardAtEitherEndLiesAlongItsEdgeAndReadsFromThere) {
    test::HeadlessEngine e;
    e.load([&](Scene& scene) {
        SceneObject& canvas = scene.create("Canvas");
        kit::stretchRect(canvas);
        kit::buildLedBoard(scene, canvas, "HOME", End::Bottom);
        kit::buildLedBoard(scene, canvas, "AWAY", End::Top, "LEDBoardTop");
    });
    struct Case {
        const char* path;
        float edgeY;  // the canvas edge the board lies along
        float angle;
    };
    for (const Case& c : {Case{"Canvas/LEDBoard", kCanvasHeight, 0}, Case{"Canvas/LEDBoardTop", 0, 180}}) {
        SceneObject* board = e.scene().find(c.path);
        ASSERT_NE(board, nullptr) << c.path;
        const UiRect& rect = *board->getComponent<UiRect>();
        EXPECT_EQ(rect.seenTurn().angle, c.angle) << c.path;
        // The score window of its own player shows at that player's left: the bottom one at the screen's left,
        // the top one, turned, at the screen's right.
        const UiRect& own = *e.scene().find(std::string(c.path) + "/ScorePlayer")->getComponent<UiRect>();
        const Vec2 centre = rect.seenCentre(), ownCentre = own.seenCentre();
        EXPECT_NEAR(centre.x, kCanvasWidth / 2, 0.5f) << c.path;
        EXPECT_NEAR(std::abs(centre.y - c.edgeY), 48, 0.5f) << c.path;
        EXPECT_EQ(ownCentre.x < centre.x, c.angle == 0) << c.path;
    }
}

TEST(MatchKit, EachTouchQuarterTakesItsOwnFinger) {
    test::HeadlessEngine e;
    test::dispatchQueuedInput();
    std::vector<std::string> events;
    e.load([&](Scene& scene) {
        SceneObject& canvas = scene.create("Canvas");
        kit::stretchRect(canvas);
        for (End end : {End::Bottom, End::Top})
            for (bool left : {true, false}) {
                const std::string name =
                    std::string(end == End::Top ? "top " : "bottom ") + (left ? "left" : "right");
                kit::addTouchRegion(
                    scene, canvas, name, kit::screenQuarter(end, left),
                    [&events, name](int pointer) { events.push_back(name + " down " + std::to_string(pointer)); },
                    [&events, name](int pointer) { events.push_back(name + " up " + std::to_string(pointer)); });
            }
    });
    // Two fingers at once, one on each player's half; the canvas is 1080 x 1920 with y down.
    input().queuePointer(3, {200, 1700}, true);
    input().queuePointer(4, {900, 150}, true);
    e.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bottom left down 3", "top right down 4"}));
    events.clear();
    input().queuePointer(4, {900, 150}, false);
    e.frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"top right up 4"}));
    engine().hooks() = {};
}

}  // namespace
}  // namespace korvalo
