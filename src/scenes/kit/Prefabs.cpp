#include "scenes/kit/Prefabs.h"

#include <utility>
#include <vector>

#include "match/Shoot_n_Hit_trigger.h"
#include "opponents/PlayerLimiter.h"
#include "opponents/PlayerMoveScript.h"
#include "platform/anim/Animation.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/ui/DotMatrixLabel.h"
#include "platform/ui/UiRect.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/DrawOrder.h"

namespace korvalo::kit {
namespace {

// Flippers: the hinge at the root circle, the tip circle 1.675 inwards; at rest a flipper points down
// towards the drain, lifted it points up by the same angle.
constexpr Vec2 kFlipperPivot{2.3f, -7.6f};
constexpr float kFlipperRootRadius = 0.225f;
constexpr float kFlipperTipRadius = 0.125f;
constexpr float kFlipperReach = 1.675f;  // pivot to tip centre
constexpr float kFlipperRestAngle = 28;  // degrees below the horizontal
constexpr float kFlipperSweep = 56;      // degrees from rest to lifted

const Color kLedAmber = Color::rgba8(255, 176, 40);
// The board's LEDs lie on a grid of this pitch (canvas units) from its corner.
constexpr float kLedDot = 6;

// One flipper at `end`. A top flipper is the bottom flipper of the other side turned by half a turn about the
// pitch's centre: its pivot lands mirrored in y, its tip still points inwards and its art faces the top player.
Flipper buildFlipper(Scene& scene, End end, bool left) {
    const bool bottom = end == End::Bottom;
    const bool shape = bottom ? left : !left;  // the bottom flipper it is made from: the left one when true
    float side = shape ? -1.0f : 1.0f;
    const std::string name = std::string(bottom ? "Flipper" : "FlipperTop") + (left ? "Left" : "Right");
    SceneObject& flipper = scene.create(name);
    flipper.setLayer(kFlipperLayer);
    const Vec2 pivot{kFlipperPivot.x * side, kFlipperPivot.y};
    flipper.transform().setLocalPosition(bottom ? pivot : Vec2{-pivot.x, -pivot.y});
    // Made in the rest pose, so the joint's angle 0 is the rest and the limits run to the lifted pose.
    const float rest = shape ? -kFlipperRestAngle : kFlipperRestAngle;
    flipper.transform().setRotationZ(bottom ? rest : rest + 180);
    auto& body = flipper.addComponent<RigidBody>();
    body.mass = 4.0f;
    body.angularDamping = 0;
    body.allowSleep = false;
    float reach = -side * kFlipperReach;  // the tip lies inwards
    auto material = [](Collider& c) {
        c.friction = 0.6f;
        c.restitution = 0.15f;
    };
    auto& root = flipper.addComponent<CircleCollider>();
    root.radius = kFlipperRootRadius;
    material(root);
    auto& tip = flipper.addComponent<CircleCollider>();
    tip.radius = kFlipperTipRadius;
    tip.offset = {reach, 0};
    material(tip);
    auto& blade = flipper.addComponent<PolygonCollider>();
    blade.points = {{0, kFlipperRootRadius},
                    {reach, kFlipperTipRadius},
                    {reach, -kFlipperTipRadius},
                    {0, -kFlipperRootRadius}};
    material(blade);
    auto& sprite = addSprite(flipper, "flipper.svg", {1.9f, 0.45f}, order::kFlipper);
    sprite.pivot = {shape ? 0.225f / 1.9f : 1 - 0.225f / 1.9f, 0.5f};
    sprite.flipX = !shape;

    auto& hinge = flipper.addComponent<HingeJoint>();
    hinge.useMotor = true;
    hinge.maxMotorTorque = 3200;
    // At rest the motor holds the flipper down against its limit.
    hinge.motorSpeed = shape ? -3200.0f : 3200.0f;
    hinge.useLimits = true;
    hinge.lowerAngle = shape ? 0 : -kFlipperSweep;
    hinge.upperAngle = shape ? kFlipperSweep : 0;
    // The bottom left flipper lifts counter-clockwise, its blade to its right; a turn keeps both.
    return {hinge, shape ? 1.0f : -1.0f, shape ? 1.0f : -1.0f};
}

// Half a turn for a piece at the top end.
void faceEnd(SceneObject& o, End end) {
    if (end == End::Top) o.transform().setRotationZ(180);
}

}  // namespace

FlipperPair buildFlipperPair(Scene& scene, End end) {
    Flipper left = buildFlipper(scene, end, true);
    return {left, buildFlipper(scene, end, false)};
}

TemplateRef buildBallTemplate() {
    TemplateRef ball = makeTemplate("Ball");
    SceneObject& o = ball->root();
    o.tag = "ball";
    o.setLayer(kBallLayer);
    auto& body = o.addComponent<RigidBody>();
    // The kicks and the aiming help are forces, so the mass sets how hard they move the ball. At this weight a
    // new player wins most matches on easy, about half on normal and few on hard; at 0.42 they beat the normal
    // team three times in four, from 1.2 the easy team holds them too often (docs/balance.md).
    body.mass = 0.92f;
    body.bullet = true;
    body.allowSleep = false;
    body.angularDamping = 0.3f;
    auto& circle = o.addComponent<CircleCollider>();
    circle.radius = kBallRadius;
    circle.friction = 0.3f;
    circle.restitution = 0.3f;
    addSprite(o, "ball_level1.svg", {0.6f, 0.6f}, order::kBall);
    auto& glow = o.addComponent<ParticleEmitter>();
    glow.texture = "ball_glow.svg";
    glow.playOnStart = false;
    // A comet tail: sparks spread along the ball's way each frame, close enough to touch at turbo speed, and
    // few enough that the software renderer blends them in about a millisecond.
    glow.emissionRate = 150;
    glow.startLifetime = 0.22f;
    glow.startSpeed = 0.3f;
    glow.startSize = 0.7f;
    glow.endSize = 0.15f;
    glow.sortingOrder = order::kBallGlow;
    glow.colorOverLifetime = {{0, Color::rgba8(255, 225, 110, 210)},
                              {0.5f, Color::rgba8(255, 150, 40, 120)},
                              {1, Color::rgba8(255, 70, 20, 0)}};
    return ball;
}

SceneObject& buildFigure(Scene& scene, SceneObject& team, const FigureSpec& spec) {
    SceneObject& figure = scene.create(spec.name, &team);
    figure.tag = "player";
    figure.setLayer(kFigureLayer);
    figure.transform().setLocalPosition(spec.position);
    auto& body = figure.addComponent<RigidBody>();
    body.bodyType = RigidBodyType::Kinematic;
    auto& solid = figure.addComponent<CircleCollider>();
    solid.radius = 0.32f;
    solid.restitution = 0.4f;

    auto& move = figure.addComponent<PlayerMoveScript>();
    move.Role_MoveForce_multplr = spec.moveFactor;
    move.Role_Random_multplr = spec.randomFactor;
    auto& limiter = figure.addComponent<PlayerLimiter>();
    limiter.leftLimit = spec.left;
    limiter.rightLimit = spec.right;
    limiter.bottomLimit = spec.bottom;
    limiter.topLimit = spec.top;

    SceneObject& kick = scene.create("kick_zone", &figure);
    kick.setLayer(kKickZoneLayer);
    auto& zone = kick.addComponent<CircleCollider>();
    zone.radius = 0.55f;
    zone.isTrigger = true;
    auto& shot = kick.addComponent<Shoot_n_Hit_trigger>();
    // The impulse shot: the figure swells and springs back as it fires.
    AnimationClip impulse{"impulse", 0.3f, false, {}};
    for (AnimProperty axis : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        impulse.curves.push_back({"", axis, {{0, 1}, {0.08f, 1.3f}, {0.3f, 1}}});
    auto& animation = figure.addComponent<Animation>();
    animation.clips = {impulse};
    auto& animator = figure.addComponent<Animator>();
    animator.triggers["im"] = "impulse";
    shot.impulsAnim = animator;

    // The art faces down the screen at rotation 0; feet under the body, hands at its sides.
    std::string prefix = spec.keeper ? "GK_" : "";
    std::string bodyArt = spec.keeper ? "keeper_body.svg" : "player_body.svg";
    std::string handArt = spec.keeper ? "keeper_hand.svg" : "player_hand.svg";
    Vec2 handSize = spec.keeper ? Vec2{0.3f, 0.34f} : Vec2{0.24f, 0.28f};
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& foot = scene.create(side < 0 ? "foot_left" : "foot_right", &figure);
        foot.transform().setLocalPosition({0.15f * side, -0.23f});
        addSprite(foot, "player_foot.svg", {0.2f, 0.34f}, order::kFigureFeet);
    }
    addSprite(scene.create(prefix + "body", &figure), bodyArt, {0.9f, 0.6f}, order::kFigureBody);
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& hand = scene.create(prefix + (side < 0 ? "hands_left" : "hands_right"), &figure);
        hand.transform().setLocalPosition({0.44f * side, -0.02f});
        addSprite(hand, handArt, handSize, order::kFigureHands);
    }
    return figure;
}

Goal buildNetGoal(Scene& scene, const std::string& name, End end) {
    // The net is drawn and measured at the top end, behind the goal line; at the bottom it is turned round.
    const float away = end == End::Top ? 1.0f : -1.0f;
    SceneObject& door = scene.create(name);
    door.transform().setLocalPosition({0, away * kTopWallY});
    if (end == End::Bottom) door.transform().setRotationZ(180);
    SpriteRenderer& sprite = addSprite(door, "goal.svg", {3.4f, 1.0f}, order::kGoal);
    auto& zone = door.addComponent<BoxCollider>();
    zone.isTrigger = true;
    // Only a ball that has come back out onto the pitch can score again.
    zone.size = {2 * kGoalHalfWidth - 0.1f, kGoalBackY - kGoalLineDepth};
    zone.offset = {0, away * (0.5f * (kGoalBackY + kGoalLineDepth) - kTopWallY)};
    return {door, sprite};
}

SceneObject& buildDrainZone(Scene& scene, const std::string& name, End end) {
    return triggerBox(scene, name, atEnd(end, {0, -9.6f}), {2 * kFunnelBottom.x, 0.8f});
}

SceneObject& buildWalls(Scene& scene, EndWall bottom, EndWall top) {
    // Clockwise around the pitch, so the solid side faces it: across the top end from left to right, down the
    // right side, across the bottom end from right to left and up the left side. A drain breaks the ring.
    struct Corner {
        Vec2 point;
        bool breakAfter = false;
    };
    const std::vector<Vec2> net = {{-kWallX, kTopWallY},         {-kGoalHalfWidth, kTopWallY},
                                   {-kGoalHalfWidth, kGoalBackY}, {kGoalHalfWidth, kGoalBackY},
                                   {kGoalHalfWidth, kTopWallY},  {kWallX, kTopWallY}};
    // The drain at the top: the left funnel wall up to the screen's edge, then the right one down from it.
    const std::vector<Vec2> drain = {{-kFunnelTop.x, -kFunnelTop.y},       {-kFunnelBottom.x, -kFunnelBottom.y},
                                     {-kFunnelBottom.x, -kFloorY},         {kFunnelBottom.x, -kFloorY},
                                     {kFunnelBottom.x, -kFunnelBottom.y}, {kFunnelTop.x, -kFunnelTop.y}};
    std::vector<Corner> ring;
    auto addEnd = [&](EndWall wall, float flip) {
        // The bottom end is the top end turned by half a turn, which keeps the ring's winding.
        const std::vector<Vec2>& points = wall == EndWall::Net ? net : drain;
        for (std::size_t i = 0; i < points.size(); ++i)
            ring.push_back({{flip * points[i].x, flip * points[i].y}, wall == EndWall::Drain && i == 2});
    };
    addEnd(top, 1);
    addEnd(bottom, -1);
    // Each chain starts just after a break, so a ring with drains becomes its runs of wall in order.
    std::size_t start = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (ring[i].breakAfter) start = i + 1;
    std::vector<std::vector<Vec2>> chains(1);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Corner& c = ring[(start + k) % ring.size()];
        chains.back().push_back(c.point);
        if (c.breakAfter && k + 1 < ring.size()) chains.emplace_back();
    }
    const bool closed = bottom == EndWall::Net && top == EndWall::Net;

    SceneObject& walls = scene.create("Walls");
    for (std::vector<Vec2>& points : chains) {
        auto& chain = walls.addComponent<ChainCollider>();
        chain.points = std::move(points);
        chain.loop = closed;
        chain.friction = 0.1f;
        chain.restitution = 0.45f;
    }
    return walls;
}

SpriteRenderer& buildLamp(Scene& scene, const std::string& name, Vec2 position, const std::string& picture,
                          Vec2 size, Color color) {
    SceneObject& o = scene.create(name);
    o.transform().setLocalPosition(position);
    return addSprite(o, picture, size, order::kLamps, color);
}

SpawnPoint buildSpawnPoint(Scene& scene, const std::string& pointName, const std::string& lightName, End end,
                           Vec2 position) {
    const Vec2 at = atEnd(end, position);
    SceneObject& point = scene.create(pointName);
    point.transform().setLocalPosition(at);
    SpriteRenderer& light =
        buildLamp(scene, lightName, at, "spawn_light.svg", {0.7f, 0.7f}, Color::rgba8(120, 255, 140));
    faceEnd(light.object(), end);
    light.visible = false;
    return {point, light};
}

TurboLights buildTurboLights(Scene& scene, End end, const std::string& leftName, const std::string& rightName) {
    const Color lit = Color::rgba8(255, 150, 40);
    auto one = [&](const std::string& name, float x) -> SpriteRenderer& {
        SpriteRenderer& light =
            buildLamp(scene, name, atEnd(end, {x, -5.6f}), "turbo_light.svg", {0.8f, 0.7f}, lit);
        faceEnd(light.object(), end);
        return light;
    };
    SpriteRenderer& left = one(leftName, -1.3f);
    return {left, one(rightName, 1.3f)};
}

SpriteRenderer& buildDrainLight(Scene& scene, const std::string& name, End end) {
    SpriteRenderer& light = buildLamp(scene, name, atEnd(end, {0, -8.75f}), "bottom_light.svg", {4.6f, 0.3f},
                                      Color::rgba8(255, 60, 50));
    faceEnd(light.object(), end);
    return light;
}

LedBoard buildLedBoard(Scene& scene, SceneObject& canvas, const std::string& caption, End end,
                       const std::string& name) {
    SceneObject& board = scene.create(name, &canvas);
    if (end == End::Bottom) {
        addRect(board, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {576, 96});
    } else {
        // At the top edge, turned about its centre so that it reads the right way up from there.
        addRect(board, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 48}, {576, 96});
        board.transform().setRotationZ(180);
    }
    board.addComponent<UiImage>().picture = "led_board.svg";
    auto scoreLabel = [&](const char* name, float left) -> TextLabel& {
        SceneObject& o = scene.create(name, &board);
        addRect(o, {0, 0}, {0, 0}, {0, 0}, {left, 12}, {72, 72});
        auto& label = o.addComponent<DotMatrixLabel>();
        label.text = "0";
        label.color = kLedAmber;
        return label;
    };
    TextLabel& player = scoreLabel("ScorePlayer", 12);
    TextLabel& opponent = scoreLabel("ScoreOpponent", 492);
    SceneObject& window = scene.create("Window", &board);
    addRect(window, {0, 0}, {0, 0}, {0, 0}, {96, 12}, {384, 72});
    UiRect& windowRect = *window.getComponent<UiRect>();
    windowRect.clipsChildren = true;  // the scrolling names stay inside the window
    // The text measures in dots. Its frame is set so that the board's points fall where they belong: a pass
    // starts with the text's left end on the window's right edge and ends once its last letter has left by the
    // left edge (the text's right end, a blank dot after that letter, at x = 5); the text's middle line is the
    // window's middle row; and the rectangle, centred on the window at the goal point, centres the goal text.
    windowRect.childUnit = kLedDot;
    const LED_board points;
    const Vec2 windowDots{384 / kLedDot, 72 / kLedDot};
    const Vec2 origin{points.startPoint.x - windowDots.x, points.startPoint.y - windowDots.y / 2};
    const float goalBoxWidth = 2 * (origin.x + windowDots.x / 2 - points.goalPoint.x);
    SceneObject& text = scene.create("Text", &window);
    const Vec2 anchor{-origin.x / windowDots.x, -origin.y / windowDots.y};
    addRect(text, anchor, anchor, {0, 0.5f}, points.startPoint, {goalBoxWidth, windowDots.y});
    auto& label = text.addComponent<DotMatrixLabel>();
    label.text = caption;
    label.color = kLedAmber;
    label.alignment = TextAlign::MiddleLeft;
    label.wrap = false;
    auto& led = text.addComponent<LED_board>();
    led.speed = 18;  // dots a second
    led.teamNameText = label;
    return {player, opponent, label, led};
}

SceneObject& addTouchRegion(Scene& scene, SceneObject& canvas, const std::string& name, Anchors anchors,
                            std::function<void(int pointer)> press, std::function<void(int pointer)> release) {
    SceneObject& o = scene.create(name, &canvas);
    addRect(o, anchors.min, anchors.max, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& region = o.addComponent<PointerRegion>();
    region.onPress = std::move(press);
    region.onRelease = std::move(release);
    return o;
}

void addFlipperKey(Scene& scene, SceneObject& parent, const std::string& name, Key key,
                   std::function<void()> press, std::function<void()> release) {
    auto& binding = scene.create(name, &parent).addComponent<KeyBinding>();
    binding.key = key;
    binding.onPress = std::move(press);
    binding.onRelease = std::move(release);
}

}  // namespace korvalo::kit
