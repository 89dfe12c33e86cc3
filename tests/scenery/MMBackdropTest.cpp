// The main menu's moving backdrop: sliding scenery that starts over, the spinning and bobbing ball, trees that
// drift, alternate their pictures and remove themselves, scrolling textures; and the real menu left running in
// its hidden-menu mode, which looks after hours as it did in the first minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menus/Meditate.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/draw/SpriteRenderer.h"
#include "scenery/Generator.h"
#include "scenery/MM_Anim.h"
#include "scenery/MM_Ball.h"
#include "scenery/MM_Move.h"
#include "scenery/MM_OffsetAnim.h"
#include "scenes/MainMenuScene.h"
#include "support/HeadlessEngine.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using test::HeadlessEngine;

// Runs the menu's scenery at 60 frames a second and compares positions, angles and texture offsets
// with values worked out by hand. Most of the small tests load a scene of their own and first run
// one frame of zero length, so the components start while nothing has moved yet. The picture a
// tree takes depends on static IDs in MM_Move that outlive a scene, so tests that rely on them set
// them first. The last tests run the main menu's own scene through HiddenMenu and watch that its
// motion stays even and within bounds.
constexpr float kFrame = 1.0f / 60;

// Both IDs are static and carry over from scene to scene and from test to test, so without this
// the first picture would depend on what ran before.
void resetTreeIDs() { MM_Move::currentTreeID = MM_Move::previousTreeID = 0; }

TEST(MM_Anim, SlidesLeftAndStartsOverOnceBelowPosX) {
    struct Case {
        const char* label;
        float startX, posX;
        int frames;
        float x;  // expected local x afterwards; the speed is 10 a second
    };
    // One frame moves a sixth of a unit. 15 frames take 3 to 0.5; 48 frames cover 8 and reach -5,
    // which is not yet below posX; frame 49 passes it and puts the object back at 3, and the six
    // frames up to 55 bring it to 2. A start at -6 is already below posX, so every frame ends back
    // at -6.
    const Case cases[] = {
        {"a quarter second left", 3, -5, 15, 0.5f},
        {"at posX exactly it keeps going", 3, -5, 48, -5},
        {"below posX it is back at its start", 3, -5, 49, 3},
        {"and slides on from there", 3, -5, 55, 2},
        {"a start below posX stands still", -6, -5, 30, -6},
    };
    for (const Case& c : cases) {
        HeadlessEngine engine;
        engine.load([&](Scene& s) {
            SceneObject& o = s.create("Hills");
            o.transform().setLocalPosition({c.startX, 2, 0.5f});
            o.addComponent<MM_Anim>().posX = c.posX;
        });
        engine.frames(1, 0.0);
        engine.frames(c.frames);
        const Vec3 p = engine.scene().find("Hills")->transform().localPosition();
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.label;
        EXPECT_EQ(p.y, 2) << c.label;
        EXPECT_EQ(p.z, 0.5f) << c.label;
    }
}

// A started ball at (2, -3, 0.25) in a scene of its own. The ball pointer leads into the engine's
// scene and is good only as long as this struct lives.
struct BallScene {
    HeadlessEngine engine;
    MM_Ball* ball = nullptr;

    explicit BallScene(float shakeSpeed = 1) {
        engine.load([&](Scene& s) {
            SceneObject& o = s.create("Ball");
            o.transform().setLocalPosition({2, -3, 0.25f});
            o.addComponent<MM_Ball>().shakeSpeed = shakeSpeed;
        });
        // Starts the ball without letting time pass: it has a target afterwards but still sits
        // where it was put.
        engine.frames(1, 0.0);
        ball = engine.scene().find("Ball")->getComponent<MM_Ball>();
    }
    Vec3 position() const { return ball->transform().localPosition(); }
};

TEST(MM_Ball, TargetsLieBetweenTheLimitsAtTheBallsZAndChangeEveryEightSeconds) {
    BallScene b;
    float lowest = 0, highest = -10;
    // The checks below want a target within 0.01 of each end. That is 4 per cent of the range of
    // 0.25, so with evenly spread draws 2000 of them practically cannot miss it.
    for (int i = 0; i < 2000; ++i) {
        b.ball->RandomGenerator();
        const Vec3 t = b.ball->limitVector;
        ASSERT_GE(t.y, -4.55f);
        ASSERT_LE(t.y, -4.3f);
        ASSERT_EQ(t.x, 0);
        ASSERT_EQ(t.z, 0.25f);
        lowest = std::min(lowest, t.y);
        highest = std::max(highest, t.y);
    }
    EXPECT_LT(lowest, -4.54f) << "the whole range is used";
    EXPECT_GT(highest, -4.31f);

    // Each change of target over 20 s of frames, in seconds since the first frame.
    Vec3 target = b.ball->limitVector;
    std::vector<double> changes;
    for (int frame = 1; frame <= 20 * 60; ++frame) {
        b.engine.frames(1);
        if (!(b.ball->limitVector == target)) changes.push_back(frame / 60.0);
        target = b.ball->limitVector;
    }
    ASSERT_EQ(changes.size(), 2u);
    // The tolerance of 0.02 s is a little more than one frame. A third change would be due at 24
    // s, after the 20 s watched, and the calls made by hand above must not shift this schedule.
    EXPECT_NEAR(changes[0], 8, 0.02);
    EXPECT_NEAR(changes[1], 16, 0.02);
}

TEST(MM_Ball, EasesTowardsItsTargetAndSpinsClockwise) {
    BallScene b;
    const Vec3 target = b.ball->limitVector;
    b.engine.frames(1);
    const Vec3 p = b.position();
    // One frame covers a sixtieth of the way, x drawn towards 0 as well.
    EXPECT_NEAR(p.x, 2 - 2 * kFrame, 1e-5);
    // With a target at -4.4 the step is -1.4/60, so y becomes about -3.0233.
    EXPECT_NEAR(p.y, -3 + (target.y + 3) * kFrame, 1e-5);
    EXPECT_NEAR(b.ball->transform().localEulerAngles().z, -170 * kFrame, 1e-4);
    b.engine.frames(29);
    EXPECT_NEAR(b.ball->transform().localEulerAngles().z, -85, 1e-3) << "half a second";

    BallScene fast(60);
    fast.engine.frames(1);
    EXPECT_EQ(fast.position(), fast.ball->limitVector) << "shakeSpeed x frame time of 1 jumps to the target";

    BallScene frozen;
    frozen.engine.time().timeScale = 0;
    frozen.engine.frames(120);
    EXPECT_EQ(frozen.position(), Vec3(2, -3, 0.25f)) << "time scale 0 stands still";
    EXPECT_EQ(frozen.ball->transform().localEulerAngles().z, 0);
}

// `count` trees with the given pictures, started in the order they are made.
std::vector<MM_Move*> plantTrees(HeadlessEngine& engine, int count, const std::vector<std::string>& pictures,
                                 float x = 0, float speed = 0.21f) {
    engine.load([&](Scene& s) {
        for (int i = 0; i < count; ++i) {
            SceneObject& o = s.create("Tree" + std::to_string(i));
            o.transform().setLocalPosition({x, 0});
            o.addComponent<SpriteRenderer>().picture = "own.svg";
            auto& move = o.addComponent<MM_Move>();
            move.treeSprites = pictures;
            move.speed = speed;
        }
    });
    // The trees start in this frame: they choose a picture and a size here, and the size divides
    // the speed. That is why treeSprites and speed are set during the load.
    engine.frames(1, 0.0);
    std::vector<MM_Move*> trees;
    for (int i = 0; i < count; ++i) {
        SceneObject* tree = engine.scene().find("Tree" + std::to_string(i));
        trees.push_back(tree ? tree->getComponent<MM_Move>() : nullptr);  // gone already past the left limit
    }
    return trees;
}

TEST(MM_Move, TwoPicturesAlternateStrictlyAndNoTreeRepeatsTheOneBefore) {
    for (const std::vector<std::string>& pictures :
         {std::vector<std::string>{"a.svg", "b.svg"}, std::vector<std::string>{"a.svg", "b.svg", "c.svg"}}) {
        resetTreeIDs();
        HeadlessEngine engine;
        std::vector<std::string> shown;
        for (MM_Move* tree : plantTrees(engine, 30, pictures)) shown.push_back(tree->sr->picture);
        // After the reset, picture 0 counts as the last one shown, so the first tree must take
        // another. With two pictures, avoiding the last one leaves a single choice, and the row
        // has to run b, a, b, a.
        EXPECT_NE(shown[0], "a.svg") << "the first tree of a game never takes picture 0";
        if (pictures.size() == 2) {
            for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], i % 2 == 0 ? "b.svg" : "a.svg") << i;
        }
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_NE(shown[i], shown[i - 1]) << pictures.size() << " pictures, tree " << i;
        }
        // The sequence carries on in the next scene: its first tree differs from the last one of this.
        const std::string last = shown.back();
        HeadlessEngine again;
        EXPECT_NE(plantTrees(again, 1, pictures)[0]->sr->picture, last) << pictures.size() << " pictures";
    }
}

TEST(MM_Move, TakesASizeThatSlowsItSitsBackLeansAndDrifts) {
    resetTreeIDs();
    HeadlessEngine engine;
    for (MM_Move* tree : plantTrees(engine, 20, {"a.svg", "b.svg"})) {
        // The random size k sets scale, speed and depth together: at 0.9 the tree moves at about
        // 0.233 and sits at z 0.018, at 1.35 it moves at about 0.156 and sits at z 0.027.
        const float k = tree->scale_SpeedValue;
        ASSERT_GE(k, 0.9f);
        ASSERT_LE(k, 1.35f);
        EXPECT_NEAR(tree->speed, 0.21f / k, 1e-6);
        EXPECT_EQ(tree->transform().localScale(), Vec3(k, k, k));
        EXPECT_NEAR(tree->transform().position().z, 0.02f * k, 1e-6);
        // The lean can go either way, and the angle must come back signed: a lean of -5 read as
        // 355 would fail.
        EXPECT_LE(std::fabs(tree->transform().eulerAngles().z), 8);
    }
    MM_Move* tree = engine.scene().find("Tree0")->getComponent<MM_Move>();
    engine.frames(60);
    EXPECT_NEAR(tree->transform().position().x, -tree->speed, 1e-4) << "a second of drift";
}

TEST(MM_Move, ATreeAtTheLeftLimitStaysAndOneBelowItIsRemoved) {
    struct Case {
        float x;
        bool removed;
    };
    for (const Case c : {Case{-9, false}, Case{-8.999f, false}, Case{-9.001f, true}}) {
        resetTreeIDs();
        HeadlessEngine engine;
        // Speed 0 keeps the tree where it is put, so its place alone decides. The returned pointer
        // is ignored, since the tree at -9.001 may be gone already.
        plantTrees(engine, 1, {"a.svg", "b.svg"}, c.x, 0);
        engine.frames(10);
        EXPECT_EQ(engine.scene().find("Tree0") == nullptr, c.removed) << c.x;
    }
    // A drifting tree goes in the frame it passes the limit.
    resetTreeIDs();
    HeadlessEngine engine;
    MM_Move* tree = plantTrees(engine, 1, {"a.svg", "b.svg"}, -8.99f, 0.3f)[0];
    // The tree has 0.01 to go at a speed that its random size has divided, so the frame count
    // comes from the actual speed. At size 0.9 it moves 0.333 a second and needs 1.8 frames,
    // rounded up to 2; at 1.35 it needs 2.7, rounded up to 3.
    const int frames = static_cast<int>(std::ceil(0.01f / (tree->speed * kFrame)));
    engine.frames(frames - 1);
    EXPECT_NE(engine.scene().find("Tree0"), nullptr);
    // One frame to pass the limit and one to spare for rounding in the estimate.
    engine.frames(2);
    EXPECT_EQ(engine.scene().find("Tree0"), nullptr);
}

TEST(MM_Move, WithFewerThanTwoPicturesATreeKeepsItsOwnPictureAndStillDrifts) {
    // The errors are expected here, so they are kept off stderr; the switch has to be turned back
    // on at the end for the tests that follow.
    setLogToStderr(false);
    for (const std::vector<std::string>& pictures : {std::vector<std::string>{}, std::vector<std::string>{"a.svg"}}) {
        // Starting from 1 and not 0 makes it visible if a tree without a choice of pictures wrote
        // the ID.
        MM_Move::currentTreeID = MM_Move::previousTreeID = 1;
        clearLogRing();
        HeadlessEngine engine;
        MM_Move* tree = plantTrees(engine, 2, pictures)[0];
        EXPECT_EQ(tree->sr->picture, "own.svg") << pictures.size();
        EXPECT_EQ(MM_Move::previousTreeID, 1) << pictures.size();
        EXPECT_EQ(loggedErrorCount(), 2) << "once for each tree";
        engine.frames(60);
        // Even the slowest size gives 0.21/1.35, about 0.156 in a second, so -0.1 holds whatever
        // size was drawn.
        EXPECT_LT(tree->transform().position().x, -0.1f) << pictures.size();
    }
    setLogToStderr(true);
    resetTreeIDs();
}

TEST(MM_Move, AMenuTreeSpawnerWithAnIntervalOf0OrLessMakesNoTrees) {
    setLogToStderr(false);
    for (float interval : {0.0f, -1.0f}) {
        HeadlessEngine engine;
        engine.load([interval](Scene& s) {
            // The template carries an MM_Move of its own; finding none in the scene below
            // therefore also shows that the template does not count as a tree in it.
            TemplateRef tree = makeTemplate("MenuTree");
            tree->root().addComponent<SpriteRenderer>();
            tree->root().addComponent<MM_Move>().treeSprites = {"a.svg", "b.svg"};
            auto& spawner = s.create("Spawner").addComponent<Generator>();
            spawner.treeTemplate = tree;
            spawner.repeatInterval = interval;
        });
        engine.frames(120);
        EXPECT_TRUE(engine.scene().findObjectsOfType<MM_Move>().empty()) << interval;
    }
    setLogToStderr(true);
}

TEST(MM_OffsetAnim, StartsAtItsOffsetMirrorsWhenFlippedAndScrollsItsOwnMaterial) {
    for (const bool flip : {false, true}) {
        HeadlessEngine engine;
        engine.load([flip](Scene& s) {
            SceneObject& lawn = s.create("Lawn");
            SpriteRenderer& sprite = lawn.addComponent<SpriteRenderer>();
            sprite.picture = "menu_lawn.svg";
            sprite.material.mainTextureOffset = {0.5f, 0.25f};
            sprite.material.mainTextureScale = {1, 2};
            auto& scroll = lawn.addComponent<MM_OffsetAnim>();
            scroll.speed = 0.6f;
            scroll.startOffset = 0.25f;
            scroll.tileX = 3;
            scroll.flip = flip;
            scroll.texture = "menu_stand.svg";
            s.create("Other").addComponent<SpriteRenderer>().picture = "menu_lawn.svg";
        });
        engine.frames(1, 0.0);
        const Material& m = engine.scene().find("Lawn")->getComponent<SpriteRenderer>()->material;
        // The start offset is added to what the material had, 0.5 + 0.25. tileX replaces the x
        // scale, negated when flipped, and y keeps its offset and its scale.
        EXPECT_NEAR(m.mainTextureOffset.x, 0.75f, 1e-6) << flip;
        EXPECT_EQ(m.mainTextureOffset.y, 0.25f) << flip;
        EXPECT_EQ(m.mainTextureScale, Vec2(flip ? -3.0f : 3.0f, 2)) << flip;
        EXPECT_EQ(m.mainTexture, "menu_stand.svg");
        engine.frames(60);
        // 0.75 + 0.6 is 1.35: a whole width on shows the same picture.
        EXPECT_NEAR(m.mainTextureOffset.x, 0.35f, 1e-4) << flip;
        const Material& other = engine.scene().find("Other")->getComponent<SpriteRenderer>()->material;
        EXPECT_EQ(other.mainTextureOffset, Vec2(0, 0)) << "another sprite of the same picture is left alone";
        EXPECT_TRUE(other.mainTexture.empty());
    }
}

// The real main menu left in its hidden-menu mode.
struct HiddenMenu {
    // Declared before the engine, so it is there when the menu is built and still there while the
    // engine is torn down.
    test::TempSettings store;
    HeadlessEngine engine;
    Scene* scene = nullptr;

    HiddenMenu() {
        scene = &engine.load(buildMainMenuScene, 1);
        engine.frames(1);
        scene->findObjectOfType<Meditate>()->Hide_MM();
    }
    Transform& ball() { return scene->find("MenuBallStand/MenuBall")->transform(); }
    Material& lawn() { return scene->find("Lawn")->getComponent<SpriteRenderer>()->material; }
    Material& crowd() { return scene->find("CrowdUpper")->getComponent<SpriteRenderer>()->material; }
    // Per-frame steps of the ball's turn and of two textures' offsets over `frames` frames, wrapped to the
    // smallest equivalent step.
    std::vector<float> steps(int frames) {
        // Three values go in for each frame, in the order ball, lawn, crowd, so entries 0 to 2
        // belong to the first frame and 60 frames give 180.
        std::vector<float> out;
        // Takes whole periods out of a difference. A ball going from -358 to -0.83 has a raw
        // difference of 357.17; rounding finds one turn of 360 in it, and -2.83 is left.
        const auto wrap = [](double d, double period) {
            return static_cast<float>(d - period * std::round(d / period));
        };
        for (int i = 0; i < frames; ++i) {
            const float angle = ball().localEulerAngles().z, lawnX = lawn().mainTextureOffset.x,
                        crowdX = crowd().mainTextureOffset.x;
            engine.frames(1);
            out.push_back(wrap(ball().localEulerAngles().z - angle, 360));
            out.push_back(wrap(lawn().mainTextureOffset.x - lawnX, 1));
            out.push_back(wrap(crowd().mainTextureOffset.x - crowdX, 1));
        }
        return out;
    }
};

TEST(MainMenuBackdrop, TheBallSpinsAndTheTexturesScrollAsEvenlyAfterSixHoursAsInTheFirstMinute) {
    HiddenMenu menu;
    const std::vector<float> firstMinute = menu.steps(60);
    EXPECT_NEAR(firstMinute[0], -170 * kFrame, 1e-4) << "the ball turns clockwise";
    EXPECT_GT(firstMinute[1], 0) << "the lawn scrolls";
    EXPECT_LT(firstMinute[2], 0) << "the mirrored crowd scrolls its offset back";

    // Where unbounded angles and offsets would stand after six hours of frames: in float, the ball would
    // turn in quarter degrees and the lawn in thousandths of a texture.
    constexpr double kSixHours = 6 * 3600.0;
    Vec3 turn = menu.ball().localEulerAngles();
    // This is -3672000 degrees, exactly 10200 whole turns, so the ball looks as it does at angle
    // 0.
    turn.z = static_cast<float>(-170 * kSixHours);
    menu.ball().setLocalEulerAngles(turn);
    menu.lawn().mainTextureOffset.x = static_cast<float>(kSixHours * firstMinute[1] * 60);
    menu.crowd().mainTextureOffset.x = static_cast<float>(kSixHours * firstMinute[2] * 60);
    menu.engine.frames(1);  // brings them back within a turn and a texture width

    const std::vector<float> later = menu.steps(60);
    ASSERT_EQ(later.size(), firstMinute.size());
    for (std::size_t i = 0; i < later.size(); ++i) EXPECT_NEAR(later[i], firstMinute[i], 1e-5) << "step " << i;
    EXPECT_LT(std::fabs(menu.ball().localEulerAngles().z), 360);
    for (Material* m : {&menu.lawn(), &menu.crowd()}) {
        // The crowd scrolls backwards, so its wrap has to come up from below: an offset of -0.2
        // has to be held as 0.8.
        EXPECT_GE(m->mainTextureOffset.x, 0);
        EXPECT_LT(m->mainTextureOffset.x, 1);
    }
}

TEST(MainMenuBackdrop, TreesKeepComingAndGoingAndTheFloodlightsKeepPassing) {
    resetTreeIDs();
    HiddenMenu menu;
    // Asked anew each time, because trees are removed and made while the menu runs and kept
    // pointers would go stale.
    const auto trees = [&] { return menu.scene->findObjectsOfType<MM_Move>(); };
    ASSERT_GE(trees().size(), 5u) << "a row of trees from the first frame";
    SceneObject& floodlights = *menu.scene->find("Floodlights");
    float leftmost = 0, rightmost = -10;
    std::string previous;
    // Four minutes: every tree of the first row has passed the left edge and been replaced.
    for (int second = 0; second < 240; ++second) {
        menu.engine.frames(60);
        const std::size_t count = trees().size();
        ASSERT_GE(count, 4u) << second;
        ASSERT_LE(count, 8u) << second;
        for (MM_Move* tree : trees()) {
            ASSERT_GE(tree->transform().localPosition().x, -9.0f);
            ASSERT_LE(tree->transform().localPosition().x, 7.5f);
        }
        const float x = floodlights.transform().localPosition().x;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    }
    EXPECT_LT(leftmost, -6) << "the row of towers slides a whole gap";
    // Looked at once a second, the row must be seen below -6 and yet never beyond -6.5, so it has
    // to start over in between.
    EXPECT_GE(leftmost, -6.5f);
    EXPECT_GT(rightmost, -0.5f) << "and starts over";
}

}  // namespace
}  // namespace korvalo
