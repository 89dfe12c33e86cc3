#include "scenes/SinglePlayerScene.h"

#include <string>
#include <vector>

#include "localisation/LS.h"
#include "match/BallDelete_SP.h"
#include "match/GoalTrigger_SP.h"
#include "match/LED_board.h"
#include "match/Near_Miss_Trigger.h"
#include "match/SP_Script.h"
#include "match/Shoot_n_Hit_trigger.h"
#include "menus/Progress.h"
#include "menus/SettingsKeys.h"
#include "opponents/HelloScript_SP.h"
#include "opponents/PlayerLimiter.h"
#include "opponents/PlayerMoveScript.h"
#include "opponents/Player_Type_Control_Script.h"
#include "platform/anim/Animation.h"
#include "platform/app/KeyBinding.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/Engine.h"
#include "platform/ui/DotMatrixLabel.h"
#include "platform/ui/UiRect.h"
#include "scenes/Levels.h"
#include "scenes/kit/MatchPanels.h"
#include "scenes/kit/PausePanels.h"

namespace korvalo {
namespace {

// World units. The camera shows x in [-5.625, 5.625] and y in [-10, 10].
constexpr float kWallX = 5.3f;
constexpr float kTopWallY = 9.6f;
constexpr float kGoalHalfWidth = 1.5f;
constexpr float kGoalBackY = 10.1f;
constexpr float kNearMissWidth = 2.0f;   // each near-miss zone, from beside a post outwards
constexpr float kGoalLineDepth = 9.65f;  // y from which a ball's edge is over the goal line
constexpr Vec2 kFunnelTop{5.3f, -5.2f};
constexpr Vec2 kFunnelBottom{2.5f, -7.3f};
constexpr float kFloorY = -10;
constexpr float kBallRadius = 0.3f;

// Flippers: the hinge at the root circle, the tip circle 1.675 inwards; at rest a flipper points down
// towards the drain, lifted it points up by the same angle.
constexpr Vec2 kFlipperPivot{2.3f, -7.6f};
constexpr float kFlipperRootRadius = 0.225f;
constexpr float kFlipperTipRadius = 0.125f;
constexpr float kFlipperReach = 1.675f;  // pivot to tip centre
constexpr float kFlipperRestAngle = 28;  // degrees below the horizontal
constexpr float kFlipperSweep = 56;      // degrees from rest to lifted

// The scene's sounds, in the order they are prefetched. The load waits only for the ones a player's first
// presses play; the rest, the long music and ambience above all, are ready a moment later, and a loop that
// starts before then joins in time.
constexpr const char* kFirstSounds[] = {"flipper_up", "flipper_down", "ball_added"};
constexpr const char* kSounds[] = {"flipper_up", "flipper_down", "ball_added",     "music_level1", "ambient_level1",
                                   "ball_lost",  "turbo",        "cheer1",         "cheer2",       "cheer3",
                                   "near_miss",  "kick1",        "kick2",          "ouch1",        "ouch2",
                                   "impulse_shot"};

SpriteRenderer& addSprite(SceneObject& o, const std::string& picture, Vec2 size, int order,
                          Color color = {}) {
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.picture = picture;
    sprite.size = size;
    sprite.sortingOrder = order;
    sprite.color = color;
    return sprite;
}

AudioSource& addSound(SceneObject& o, const std::string& clip, bool loop = false) {
    auto& source = o.addComponent<AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
}

// A UI object under `parent` with its rectangle given by anchors, pivot, position and size (canvas units).
UiRect& addRect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rect = o.addComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.size = size;
    return rect;
}

UiRect& addStretchedRect(SceneObject& o) {
    auto& rect = o.addComponent<UiRect>();
    stretchToParent(rect);
    return rect;
}

SceneObject& triggerBox(Scene& scene, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& o = scene.create(name);
    o.transform().setLocalPosition(centre);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

void buildWalls(Scene& scene) {
    SceneObject& walls = scene.create("Walls");
    auto& chain = walls.addComponent<ChainCollider>();
    // Clockwise around the playing area, so the solid side faces it: up the left drain wall and the funnel,
    // along the top wall into and around the goal's net, and down the right side. One chain, so that a ball
    // finds no seam between two pieces of wall.
    chain.points = {
        {-kFunnelBottom.x, kFloorY},  {-kFunnelBottom.x, kFunnelBottom.y}, {-kFunnelTop.x, kFunnelTop.y},
        {-kWallX, kTopWallY},         {-kGoalHalfWidth, kTopWallY},        {-kGoalHalfWidth, kGoalBackY},
        {kGoalHalfWidth, kGoalBackY}, {kGoalHalfWidth, kTopWallY},         {kWallX, kTopWallY},
        {kFunnelTop.x, kFunnelTop.y}, {kFunnelBottom.x, kFunnelBottom.y},  {kFunnelBottom.x, kFloorY}};
    chain.friction = 0.1f;
    chain.restitution = 0.45f;
}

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

struct FigureSpec {
    const char* name;
    Vec2 position;
    bool keeper;
    float moveFactor;    // Role_MoveForce_multplr
    float randomFactor;  // Role_Random_multplr
    float left, right, bottom, top;
};

// The computer team: a goalkeeper on the goal line, so that a ball bouncing out of the net meets him while it
// is still over the line and goes back in without scoring twice, and three rows of field players. The
// rectangles keep more than a ball's width between a figure and a wall or its neighbour, so the ball is never
// wedged.
constexpr FigureSpec kFigures[] = {
    {"Keeper", {0, 8.85f}, true, 1.2f, 0.5f, -1.0f, 1.0f, 8.8f, 8.9f},
    {"ForwardLeft", {-2.0f, 5.0f}, false, 1.0f, 1.0f, -4.2f, -0.8f, 4.5f, 5.5f},
    {"ForwardRight", {2.0f, 5.0f}, false, 1.0f, 1.0f, 0.8f, 4.2f, 4.5f, 5.5f},
    {"Midfielder", {0, 1.5f}, false, 0.9f, 1.2f, -3.6f, 3.6f, 1.0f, 2.0f},
    {"DefenderLeft", {-2.0f, -2.5f}, false, 0.8f, 1.0f, -4.2f, -0.8f, -3.0f, -2.0f},
    {"DefenderRight", {2.0f, -2.5f}, false, 0.8f, 1.0f, 0.8f, 4.2f, -3.0f, -2.0f},
};

SceneObject& buildFigure(Scene& scene, SceneObject& players, const FigureSpec& spec) {
    SceneObject& figure = scene.create(spec.name, &players);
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

void setLayerMatrix(Scene& scene) {
    PhysicsScene& physics = scene.system<PhysicsScene>();
    // Flippers meet only the ball.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kBallLayer && layer != kTurboBallLayer)
            physics.setLayersCollide(kFlipperLayer, layer, false);
    // A rising turbo ball flies through the figures; their kick zones still slow it down.
    physics.setLayersCollide(kTurboBallLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kFigureLayer, false);
    physics.setLayersCollide(kFigureLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, kKickZoneLayer, false);
    physics.setLayersCollide(kKickZoneLayer, 0, false);
}

}  // namespace

void buildSinglePlayerScene(Scene& scene) {
    setLayerMatrix(scene);

    SceneObject& camera = scene.create("Main Camera");
    camera.tag = "MainCamera";
    SpriteRenderer& pitch = addSprite(scene.create("Pitch"), "pitch_level1.svg", {11.25f, 20}, -10);
    SceneObject& level = scene.create("Level");
    buildWalls(scene);

    // The controller first: its start freezes the scene and sets gravity before anything else starts.
    SceneObject& match = scene.create("Match");
    auto& sp = match.addComponent<SP_Script>();
    sp.ballTemplate = buildBallTemplate();
    sp.ball_add_lost = {"ball_added", "ball_lost"};
    sp.ballSoundSource = addSound(scene.create("BallSound"), "ball_added");
    sp.turboSound = addSound(scene.create("TurboSound"), "turbo");
    SceneObject& flipperSounds = scene.create("FlipperSounds");
    addSound(flipperSounds, "flipper_up");
    addSound(flipperSounds, "flipper_down");
    sp.flipperSounds = flipperSounds;

    sp.leftFlipper = buildFlipper(scene, true);
    sp.rightFlipper = buildFlipper(scene, false);

    const Color spawnLit = Color::rgba8(120, 255, 140);
    for (float side : {-1.0f, 1.0f}) {
        bool first = side < 0;
        SceneObject& spawn = scene.create(first ? "Spawn1" : "Spawn2");
        spawn.transform().setLocalPosition({4.4f * side, 3.2f});
        sp.spawnPositions.push_back(spawn);
        SceneObject& light = scene.create(first ? "SpawnLight1" : "SpawnLight2");
        light.transform().setLocalPosition({4.4f * side, 3.2f});
        auto& lamp = addSprite(light, "spawn_light.svg", {0.7f, 0.7f}, 2, spawnLit);
        lamp.visible = false;
        sp.spawnLights.push_back(lamp);
    }
    const Color turboLit = Color::rgba8(255, 150, 40);
    SceneObject& turboLeft = scene.create("TurboLightLeft");
    turboLeft.transform().setLocalPosition({-1.3f, -5.6f});
    sp.indicator1 = addSprite(turboLeft, "turbo_light.svg", {0.8f, 0.7f}, 2, turboLit);
    SceneObject& turboRight = scene.create("TurboLightRight");
    turboRight.transform().setLocalPosition({1.3f, -5.6f});
    sp.indicator2 = addSprite(turboRight, "turbo_light.svg", {0.8f, 0.7f}, 2, turboLit);
    SceneObject& bottom = scene.create("BottomLight");
    bottom.transform().setLocalPosition({0, -8.75f});
    sp.bottomLight = addSprite(bottom, "bottom_light.svg", {4.6f, 0.3f}, 2, Color::rgba8(255, 60, 50));

    SceneObject& lost = triggerBox(scene, "LostBallZone", {0, -9.6f}, {2 * kFunnelBottom.x, 0.8f});
    lost.addComponent<BallDelete_SP>().sp = sp;

    // The computer team and the level set-up they take their sounds from.
    SceneObject& players = scene.create("PLAYERS");
    auto& ptcs = players.addComponent<Player_Type_Control_Script>();
    fillLevelTables(ptcs);
    ptcs.ballTemplate = sp.ballTemplate;
    ptcs.bg_sprite = pitch;
    ptcs.level = level;
    // The sources start after the set-up has given them the level's clips. Until the pre-match dialogue
    // starts them, music and ambience start with the scene.
    const LevelLook& look = levelLooks()[progress::currentLevel()];
    AudioSource& music = addSound(camera, look.music, true);
    music.playOnStart = true;
    AudioSource& loop = addSound(scene.create("Ambience"), look.ambience, true);
    loop.playOnStart = true;
    // Ambience stays under the play: a storm's thunder is loud in its clip, which the storm's lightning follows.
    loop.volume = 0.25f;
    ptcs.musicSource = music;
    ptcs.loopSoundSource = loop;
    ptcs.shootSound = addSound(scene.create("KickSound"), "kick1");
    ptcs.shootSounds = {"kick1", "kick2"};
    ptcs.ouchSounds = {"ouch1", "ouch2"};
    ptcs.robotShootSound = "impulse_shot";
    sp.ptcs = ptcs;
    for (const FigureSpec& spec : kFigures) ptcs.players.push_back(buildFigure(scene, players, spec));

    // A fast ball rising just past the goal, beside a post, plays the near-miss sound; a goal stops it. The
    // zones leave the goal mouth free (a ball whose centre is inside the posts goes in or hits a post), so a
    // goal is never heralded by a near miss.
    SceneObject& nearMiss = scene.create("NearMiss");
    nearMiss.transform().setLocalPosition({0, 9.05f});
    for (float side : {-1.0f, 1.0f}) {
        auto& zone = nearMiss.addComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = {kNearMissWidth, 0.3f};
        zone.offset = {side * (kGoalHalfWidth + 0.05f + 0.5f * kNearMissWidth), 0};
    }
    nearMiss.addComponent<Near_Miss_Trigger>();
    AudioSource& nearMissSound = addSound(nearMiss, "near_miss");

    // The goal: its zone lies inside the net, behind the goal line, where only the ball gets.
    SceneObject& door = scene.create("DOOR");
    door.transform().setLocalPosition({0, kTopWallY});
    ptcs.doorSR = addSprite(door, "goal.svg", {3.4f, 1.0f}, 3);
    auto& goalZone = door.addComponent<BoxCollider>();
    goalZone.isTrigger = true;
    // The zone fills the net from just behind the goal line, so a ball bouncing about in the net stays in it
    // and scores once; only a ball that has come back out onto the pitch can score again.
    goalZone.size = {2 * kGoalHalfWidth - 0.1f, kGoalBackY - kGoalLineDepth};
    goalZone.offset = {0, 0.5f * (kGoalBackY + kGoalLineDepth) - kTopWallY};
    addSound(door, "cheer1");
    auto& goal = door.addComponent<GoalTrigger_SP>();
    goal.goalSounds = {"cheer1", "cheer2", "cheer3"};
    goal.nearMissSound = nearMissSound;

    // The UI, bottom to top: the goal indicator's tint, the LED board, the touch halves, the continue button.
    SceneObject& canvas = scene.create("Canvas");
    addStretchedRect(canvas);
    // The indicator lights the goal end of the pitch: a band across the top, not the whole screen, which
    // would cost a full-screen blend every frame it shows.
    SceneObject& indicator = scene.create("goal_indicator", &canvas);
    addRect(indicator, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 280});
    auto& tint = indicator.addComponent<UiImage>();
    tint.fadeDown = true;
    tint.color = Color::clear();
    sp.goalIndicator = tint;
    goal.goalIndicator = tint;

    SceneObject& board = scene.create("LEDBoard", &canvas);
    addRect(board, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {576, 96});
    board.addComponent<UiImage>().picture = "led_board.svg";
    const Color ledAmber = Color::rgba8(255, 176, 40);
    // Lettered in the LEDs of the board's art, which lie on a grid of this pitch from the canvas's corner.
    constexpr float kLedDot = 6;
    auto scoreLabel = [&](const char* name, float left) -> TextLabel& {
        SceneObject& o = scene.create(name, &board);
        addRect(o, {0, 0}, {0, 0}, {0, 0}, {left, 12}, {72, 72});
        auto& label = o.addComponent<DotMatrixLabel>();
        label.text = "0";
        label.color = ledAmber;
        return label;
    };
    sp.scoreTextPl = scoreLabel("ScorePlayer", 12);
    sp.scoreTextOp = scoreLabel("ScoreOpponent", 492);
    SceneObject& window = scene.create("Window", &board);
    addRect(window, {0, 0}, {0, 0}, {0, 0}, {96, 12}, {384, 72});
    UiRect& windowRect = *window.getComponent<UiRect>();
    windowRect.clipsChildren = true;  // the scrolling names stay inside the window
    // The text measures in dots. Its frame is set so that the board's points fall where they belong: a pass
    // starts with the text's left end on the window's right edge and ends once its last letter has left by the
    // left edge (the text's right end, a blank dot after that letter, at x = 5); the text's middle line is the window's middle row; and the rectangle, centred on the
    // window at the goal point, centres the goal text.
    windowRect.childUnit = kLedDot;
    const LED_board points;
    const Vec2 windowDots{384 / kLedDot, 72 / kLedDot};
    const Vec2 origin{points.startPoint.x - windowDots.x, points.startPoint.y - windowDots.y / 2};
    const float goalBoxWidth = 2 * (origin.x + windowDots.x / 2 - points.goalPoint.x);
    SceneObject& text = scene.create("Text", &window);
    const Vec2 anchor{-origin.x / windowDots.x, -origin.y / windowDots.y};
    addRect(text, anchor, anchor, {0, 0.5f}, points.startPoint, {goalBoxWidth, windowDots.y});
    // Until the pre-match dialogue builds the caption on its confirm, the scene builds it the same way: the
    // stored team name, " -", and the current level's opponent in the stored language.
    LS::LangSwitch();
    HelloScript_SP::teamNameTextForBoard =
        settings::getOrDefault(settings::TeamName) + " -" + LS::teamNames[progress::currentLevel()];
    auto& caption = text.addComponent<DotMatrixLabel>();
    caption.text = HelloScript_SP::teamNameTextForBoard;
    caption.color = ledAmber;
    caption.alignment = TextAlign::MiddleLeft;
    caption.wrap = false;
    auto& led = text.addComponent<LED_board>();
    led.speed = 18;  // dots a second
    led.teamNameText = caption;
    goal.ledBoard = led;

    auto touchHalf = [&](const char* name, bool left, const char* press, const char* release) {
        SceneObject& o = scene.create(name, &canvas);
        addRect(o, {left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& region = o.addComponent<PointerRegion>();
        Ref<SP_Script> controller = sp;
        region.onPress = [controller, press](int) {
            if (controller) controller->FlipperActions(press);
        };
        region.onRelease = [controller, release](int) {
            if (controller) controller->FlipperActions(release);
        };
    };
    touchHalf("TouchLeft", true, "lu", "ld");
    touchHalf("TouchRight", false, "ru", "rd");
    // The flipper keys and gamepad shoulders send the same actions.
    auto flipperKey = [&](const char* name, Key key, const char* press, const char* release) {
        auto& binding = scene.create(name, &canvas).addComponent<KeyBinding>();
        binding.key = key;
        Ref<SP_Script> controller = sp;
        binding.onPress = [controller, press] {
            if (controller) controller->FlipperActions(press);
        };
        binding.onRelease = [controller, release] {
            if (controller) controller->FlipperActions(release);
        };
    };
    flipperKey("KeyLeft", Key::FlipperLeft, "lu", "ld");
    flipperKey("KeyRight", Key::FlipperRight, "ru", "rd");

    // The pre-match dialogue shows the continue button when the player confirms.
    SceneObject& button = scene.create("ContinueButton", &canvas);
    addRect(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 360});
    button.addComponent<UiImage>().picture = "continue_button.svg";
    sp.clickToContinueButton = button.addComponent<Button>();

    // Last, so that the dialogues lie on top and their components start after the level set-up.
    buildMatchPanels(scene, canvas, ptcs, caption);
    buildSinglePlayerPauseMenu(scene, canvas, sp, ptcs);
}

void registerSinglePlayerScene() {
    engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, [] {
                                   AudioLibrary& sounds = AudioLibrary::instance();
                                   sounds.prefetch({std::begin(kSounds), std::end(kSounds)});
                                   sounds.waitFor({std::begin(kFirstSounds), std::end(kFirstSounds)});
                               }});
}

}  // namespace korvalo
