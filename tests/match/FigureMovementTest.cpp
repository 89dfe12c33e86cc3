// The computer figures: the movement law after the ball and the limit rectangle of each figure.
#include <gtest/gtest.h>

#include <cmath>

#include "match/MatchScene.h"
#include "opponents/PlayerLimiter.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

// One figure on a kinematic body under a parent at the origin, and a ball, in a frozen scene: frame hooks
// run, nothing moves, so the velocity the law writes can be read back as it was set.
struct Figure {
    HeadlessEngine engine;
    PlayerMoveScript* move = nullptr;
    RigidBody* body = nullptr;
    RigidBody* ball = nullptr;

    Figure(Vec2 figureAt, Vec2 ballAt, float wander = 0) {
        test::resetMatchStatics();
        engine.load([&](Scene& s) {
            SceneObject& team = s.create("PLAYERS");
            SceneObject& f = s.create("figure", &team);
            f.transform().setLocalPosition(figureAt);
            f.addComponent<RigidBody>().bodyType = RigidBodyType::Kinematic;
            auto& m = f.addComponent<PlayerMoveScript>();
            m.individualRandom_multplr = wander;
            SceneObject& b = s.create("ball");
            b.transform().setLocalPosition(ballAt);
            b.addComponent<RigidBody>();
        });
        engine.time().timeScale = 0;
        SceneObject* f = engine.scene().find("PLAYERS/figure");
        move = f->getComponent<PlayerMoveScript>();
        body = f->getComponent<RigidBody>();
        ball = engine.scene().find("ball")->getComponent<RigidBody>();
    }
    ~Figure() { test::resetMatchStatics(); }
};

TEST(PlayerMoveScript, ShadowsTheBallSidewaysUnlessTheBallIsDeep) {
    struct Case {
        float ballY;
        float expectedVx;  // the figure stands at x = 2, the ball at x = -1
    };
    const Case cases[] = {
        {3, -3},       // towards the ball
        {-6.70f, -3},  // not yet deep
        {-6.71f, -2},  // exactly at the line counts as deep: towards x = 0
        {-9, -2},
    };
    for (const Case& c : cases) {
        Figure f({2, 4}, {-1, c.ballY});
        PlayerMoveScript::ball = f.ball;
        f.engine.frames(1);
        EXPECT_FLOAT_EQ(f.body->velocity().x, c.expectedVx) << c.ballY;
        EXPECT_EQ(f.body->velocity().y, 0) << c.ballY;  // no wander: no vertical motion
        EXPECT_FLOAT_EQ(f.move->distanceX, c.expectedVx) << c.ballY;
    }
}

TEST(PlayerMoveScript, SpeedAndWanderFollowTheLevelAndTheRole) {
    Figure f({0, 4}, {3, 4});
    PlayerMoveScript::PlType_MoveForce_multplr = 1.5f;
    PlayerMoveScript::PlType_Random_multplr = 2;
    f.move->Role_MoveForce_multplr = 0.8f;
    f.move->Role_Random_multplr = 0.5f;
    f.move->CalcSpecs();
    EXPECT_FLOAT_EQ(f.move->individual_MoveForce_multplr, 1.2f);
    EXPECT_FLOAT_EQ(f.move->individualRandom_multplr, 1.0f);
    f.engine.frames(1);  // the start and the first scheduled draw
    PlayerMoveScript::ball = f.ball;
    for (int draw = 0; draw < 50; ++draw) {
        f.move->GenerateRandom();
        ASSERT_LE(std::abs(f.move->randomAmountX), 1.0f);
        ASSERT_LE(std::abs(f.move->randomAmountY), 1.0f);
    }
    f.engine.frames(1);
    EXPECT_FLOAT_EQ(f.body->velocity().x, (3 + f.move->randomAmountX) * 1.2f);
    EXPECT_FLOAT_EQ(f.body->velocity().y, f.move->randomAmountY * 0.5f * 1.2f);
}

TEST(PlayerMoveScript, TurnsToFaceTheBall) {
    struct Case {
        Vec2 ballOffset;
        float rotation;  // degrees
    };
    const Case cases[] = {{{0, -3}, 0}, {{2, 0}, 90}, {{0, 1}, 180}, {{-1, -1}, -45}};
    for (const Case& c : cases) {
        Figure f({1, 2}, Vec2{1, 2} + c.ballOffset);
        PlayerMoveScript::ball = f.ball;
        f.engine.frames(1);
        float turn = std::remainder(f.move->transform().rotationZ() - c.rotation, 360.0f);
        EXPECT_NEAR(turn, 0, 1e-3f) << c.ballOffset.x << ", " << c.ballOffset.y;
    }
}

TEST(PlayerMoveScript, WithoutABallTheFigureKeepsItsVelocityAndTurn) {
    Figure f({1, 2}, {4, 2});
    PlayerMoveScript::ball = f.ball;
    f.engine.frames(1);
    Vec2 v = f.body->velocity();
    float turn = f.move->transform().rotationZ();
    f.engine.scene().destroy(f.ball->object());
    f.engine.frames(3);
    EXPECT_EQ(f.body->velocity(), v);
    EXPECT_EQ(f.move->transform().rotationZ(), turn);
}

TEST(PlayerMoveScript, WanderIsRedrawnEveryPointSixFiveSecondsOfGameTime) {
    Figure f({0, 0}, {0, 3}, 1.0f);
    f.engine.time().timeScale = 1;
    f.engine.frames(1);
    float first = f.move->randomAmountX;
    EXPECT_NE(first, 0);
    f.engine.frames(37);  // the first draw came at 0 s of game time; 0.65 s is frame 39
    EXPECT_EQ(f.move->randomAmountX, first);
    f.engine.frames(1);
    EXPECT_NE(f.move->randomAmountX, first);
    float second = f.move->randomAmountX;
    f.engine.time().timeScale = 0;
    f.engine.frames(100);
    EXPECT_EQ(f.move->randomAmountX, second);
}

TEST(PlayerLimiter, AFigureOnOrBeyondALimitIsSetOntoIt) {
    struct Case {
        Vec3 at;
        Vec3 expected;
    };
    // Limits x in [-1, 2], y in [3, 4]; z is always set to 0 when the limiter moves the figure.
    const Case cases[] = {
        {{0.5f, 3.5f, 7}, {0.5f, 3.5f, 7}},  // inside: untouched
        {{-1, 3.5f, 7}, {-1, 3.5f, 0}},      // exactly on the left limit
        {{0.5f, 4, 7}, {0.5f, 4, 0}},        // exactly on the top limit
        {{2, 3, 7}, {2, 3, 0}},              // exactly on a corner
        {{5, 3.5f, 0}, {2, 3.5f, 0}},
        {{0, -2, 0}, {0, 3, 0}},
        {{-4, 9, 2}, {-1, 4, 0}},  // outside a corner: onto the corner
        {{3, 1, 2}, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        HeadlessEngine e;
        e.load([&](Scene& s) {
            SceneObject& team = s.create("PLAYERS");
            team.transform().setLocalPosition({10, 10});  // limits are in the parent's coordinates
            SceneObject& f = s.create("figure", &team);
            f.transform().setLocalPosition(c.at);
            auto& limiter = f.addComponent<PlayerLimiter>();
            limiter.leftLimit = -1;
            limiter.rightLimit = 2;
            limiter.bottomLimit = 3;
            limiter.topLimit = 4;
        });
        e.frames(1);
        EXPECT_EQ(e.scene().find("PLAYERS/figure")->transform().localPosition(), c.expected)
            << c.at.x << ", " << c.at.y << ", " << c.at.z;
    }
}

// In the real scene the figures stay inside their rectangles through a whole bot match's worth of chasing.
TEST(PlayerLimiter, SceneFiguresStayInTheirRectangles) {
    test::MatchScene m;
    m.tapContinue();
    auto limiters = m.scene->findObjectsOfType<PlayerLimiter>();
    ASSERT_GE(limiters.size(), 5u);
    for (int frame = 0; frame < 600 && SP_Script::ball; ++frame) {
        SP_Script::ball->setPosition({std::sin(frame * 0.05f) * 5, 0});
        m.engine.frames(1);
        for (PlayerLimiter* l : limiters) {
            Vec3 p = l->transform().localPosition();
            ASSERT_GE(p.x, l->leftLimit - 0.1f) << l->object().name;
            ASSERT_LE(p.x, l->rightLimit + 0.1f) << l->object().name;
            ASSERT_GE(p.y, l->bottomLimit - 0.1f) << l->object().name;
            ASSERT_LE(p.y, l->topLimit + 0.1f) << l->object().name;
        }
    }
}

}  // namespace
}  // namespace korvalo
