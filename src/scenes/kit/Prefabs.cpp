#include "scenes/kit/Prefabs.h"

#include <utility>

#include "match/SP_Script.h"
#include "match/Shoot_n_Hit_trigger.h"
#include "opponents/PlayerLimiter.h"
#include "opponents/PlayerMoveScript.h"
#include "platform/anim/Animation.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/ui/DotMatrixLabel.h"
#include "platform/ui/UiRect.h"
#include "scenes/kit/Builders.h"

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

}  // namespace

HingeJoint& buildFlipper(Scene& scene, bool left) {
    float side = left ? -1.0f : 1.0f;
    SceneObject& flipper = scene.create(left ? "FlipperLeft" : "FlipperRight");
    flipper.setLayer(kFlipperLayer);
    flipper.transform().setLocalPosition({kFlipperPivot.x * side, kFlipperPivot.y});
    // Made in the rest pose, so the joint's angle 0 is the rest and the limits run to the lifted pose.
    flipper.transform().setRotationZ(left ? -kFlipperRestAngle : kFlipperRestAngle);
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
    auto& sprite = addSprite(flipper, "flipper.svg", {1.9f, 0.45f}, 5);
    sprite.pivot = {left ? 0.225f / 1.9f : 1 - 0.225f / 1.9f, 0.5f};
    sprite.flipX = !left;

    auto& hinge = flipper.addComponent<HingeJoint>();
    hinge.useMotor = true;
    hinge.maxMotorTorque = 3200;
    // At rest the motor holds the flipper down against its limit.
    hinge.motorSpeed = left ? -3200.0f : 3200.0f;
    hinge.useLimits = true;
    hinge.lowerAngle = left ? 0 : -kFlipperSweep;
    hinge.upperAngle = left ? kFlipperSweep : 0;
    return hinge;
}

TemplateRef buildBallTemplate() {
    TemplateRef ball = makeTemplate("Ball");
    SceneObject& o = ball->root();
    o.tag = "ball";
    o.setLayer(kBallLayer);
    auto& body = o.addComponent<RigidBody>();
    body.mass = 0.42f;
    body.bullet = true;
    body.allowSleep = false;
    body.angularDamping = 0.3f;
    auto& circle = o.addComponent<CircleCollider>();
    circle.radius = kBallRadius;
    circle.friction = 0.3f;
    circle.restitution = 0.3f;
    addSprite(o, "ball_level1.svg", {0.6f, 0.6f}, 10);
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
    glow.sortingOrder = 9;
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
        addSprite(foot, "player_foot.svg", {0.2f, 0.34f}, 6);
    }
    addSprite(scene.create(prefix + "body", &figure), bodyArt, {0.9f, 0.6f}, 7);
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& hand = scene.create(prefix + (side < 0 ? "hands_left" : "hands_right"), &figure);
        hand.transform().setLocalPosition({0.44f * side, -0.02f});
        addSprite(hand, handArt, handSize, 8);
    }
    return figure;
}

Goal buildGoal(Scene& scene, const std::string& name) {
    SceneObject& door = scene.create(name);
    door.transform().setLocalPosition({0, kTopWallY});
    SpriteRenderer& sprite = addSprite(door, "goal.svg", {3.4f, 1.0f}, 3);
    auto& zone = door.addComponent<BoxCollider>();
    zone.isTrigger = true;
    // Only a ball that has come back out onto the pitch can score again.
    zone.size = {2 * kGoalHalfWidth - 0.1f, kGoalBackY - kGoalLineDepth};
    zone.offset = {0, 0.5f * (kGoalBackY + kGoalLineDepth) - kTopWallY};
    return {door, sprite};
}

LedBoard buildLedBoard(Scene& scene, SceneObject& canvas, const std::string& caption) {
    SceneObject& board = scene.create("LEDBoard", &canvas);
    addRect(board, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {576, 96});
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

void addTouchHalf(Scene& scene, SceneObject& canvas, const std::string& name, bool left,
                  std::function<void()> press, std::function<void()> release) {
    SceneObject& o = scene.create(name, &canvas);
    addRect(o, {left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& region = o.addComponent<PointerRegion>();
    region.onPress = [press = std::move(press)](int) { press(); };
    region.onRelease = [release = std::move(release)](int) { release(); };
}

void addFlipperKey(Scene& scene, SceneObject& parent, const std::string& name, Key key,
                   std::function<void()> press, std::function<void()> release) {
    auto& binding = scene.create(name, &parent).addComponent<KeyBinding>();
    binding.key = key;
    binding.onPress = std::move(press);
    binding.onRelease = std::move(release);
}

}  // namespace korvalo::kit
