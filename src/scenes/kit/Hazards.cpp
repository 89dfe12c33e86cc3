#include "scenes/kit/Hazards.h"

#include <array>
#include <utility>

#include "game/Progress.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/ScreenTint.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "scenery/Car_hit.h"
#include "scenery/NY_Lights.h"
#include "scenery/SnowMan_Hit.h"
#include "scenery/Thunder_Script.h"
#include "scenery/Tongal_script.h"
#include "scenery/Tornado.h"
#include "scenery/Trash_hit_Cat.h"
#include "scenery/TreeHit.h"
#include "scenery/TriangleTrigger.h"
#include "scenery/Yolka_Hit.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/DrawOrder.h"

namespace korvalo::kit {
// Named, so that the helpers stay apart from other files' in a batched build.
namespace hazard_props {

SpriteRenderer& spriteOf(SceneObject& o) { return *o.getComponent<SpriteRenderer>(); }
AudioSource& sourceOf(SceneObject& o) { return *o.getComponent<AudioSource>(); }

// A parked car against a side wall, its front down the pitch; the alarm flashes the headlights ahead of it.
// It stands clear of the line a ball drops along from its spawn point (x = +-4.4).
PropSpec car(const char* name, float x, Color paint) {
    PropSpec spec{name, "car.svg", {0.8f, 1.52f}, {x, 0.3f}, order::kProps, PropBody::None, 0,
                  {"car_impact", "car_alarm", "car_chirp"}, {}, {}};
    const float in = x < 0 ? 1.0f : -1.0f;  // towards the pitch
    spec.dress = [paint, in](Template& props, SceneObject& o) {
        spriteOf(o).color = paint;
        // Bonnet and boot slope down into the pitch, so that a ball on the car rolls off instead of resting
        // between it and the wall.
        auto& shape = o.addComponent<PolygonCollider>();
        shape.points = {{-0.4f * in, -0.76f}, {0.4f * in, -0.5f}, {0.4f * in, 0.5f}, {-0.4f * in, 0.76f}};
        shape.restitution = 0.5f;
        o.getComponents<AudioSource>()[1]->loop = true;  // the siren sounds until the alarm stops it
        SceneObject& lights = props.create("headlights", &o);
        lights.transform().setLocalPosition({0, -1.05f});
        auto& hit = o.addComponent<Car_hit>();
        hit.sounds = o;
        hit.headlights = addSprite(lights, "car_headlights.svg", {0.88f, 0.64f}, order::kProps);
    };
    return spec;
}

PropSpec trashCan() {
    PropSpec spec{"TrashCan", "trash_can.svg", {0.8f, 0.8f}, {5.15f, -4.2f}, order::kProps, PropBody::Zone, 0.4f,
                  {"trash_rattle"}, {"cat_yowl", "trash_rattle"}, {}};
    spec.dress = [](Template&, SceneObject& o) {
        // The cat, the rarer one, first.
        o.addComponent<Trash_hit_Cat>().trashSounds = {"cat_yowl", "trash_rattle"};
    };
    return spec;
}

// A triangle set into the club's floor above a funnel wall; its light flashes at every touch.
PropSpec triangle(const char* name, float side) {
    PropSpec spec{name, "triangle.svg", {0.9f, 0.8f}, {side * 4.55f, -4.3f}, order::kLamps, PropBody::Zone, 0,
                  {"triangle_ding"}, {}, {}};
    spec.dress = [side](Template& props, SceneObject& o) {
        spriteOf(o).flipX = side > 0;
        SceneObject& light = props.create("light", &o);
        SpriteRenderer& glow = addSprite(light, "triangle_light.svg", {1.3f, 1.2f}, order::kLamps);
        glow.flipX = side > 0;
        glow.visible = false;
        glow.blendMode = BlendMode::Additive;
        auto& t = o.addComponent<TriangleTrigger>();
        t.triangleLight = glow;
        t.triangleSound = sourceOf(o);
    };
    return spec;
}

// A potted palm in a top corner of the club: a hard hit rustles it and it sways.
PropSpec palm(const char* name, float side) {
    PropSpec spec{name, "palm.svg", {1.3f, 1.3f}, {side * 3.5f, 8.9f}, order::kProps, PropBody::Zone, 0.45f,
                  {"tree_rustle"}, {}, {}};
    spec.dress = [side](Template&, SceneObject& o) {
        AnimationClip sway{"sway", 0.8f, false, {}};
        sway.curves.push_back({"", AnimProperty::RotationZ, {{0, 0}, {0.2f, side * 9}, {0.45f, -side * 6}, {0.8f, 0}}});
        auto& animation = o.addComponent<Animation>();
        animation.clips = {sway};
        animation.defaultClip = "sway";
        o.addComponent<TreeHit>();
    };
    // On a two-ended pitch, in the top half where the bottom half has the triangles.
    spec.twoEndedPosition = Vec2{side * 4.55f, 4.3f};
    return spec;
}

// Solid props stand more than a ball's width from the wall, so that a ball never wedges beside them.
PropSpec snowman() {
    PropSpec spec{"SnowmanWatching", "snowman_top.svg", {0.9f, 0.9f}, {3.3f, -4.3f}, order::kProps, PropBody::Solid, 0.42f,
                  {"snowman_hit"}, {}, {}};
    spec.dress = [](Template&, SceneObject& o) {
        auto& s = o.addComponent<SnowMan_Hit>();
        s.normalSprite = "snowman_top.svg";
        s.hitSprite = "snowman_top_hit.svg";
    };
    return spec;
}

// The fir tree's lights are its second picture, drawn over the tree.
PropSpec firTree() {
    PropSpec spec{"FirTree", "fir_tree.svg", {1.4f, 1.4f}, {4.0f, 7.7f}, order::kProps, PropBody::Solid, 0.5f,
                  {"fir_bells"}, {}, {}};
    spec.dress = [](Template& props, SceneObject& o) {
        addSprite(props.create("lights", &o), "fir_lights.svg", {1.4f, 1.4f}, order::kProps).blendMode =
            BlendMode::Additive;
        o.addComponent<Yolka_Hit>();
    };
    // On a two-ended pitch, in the top half across from the snowman, so that each player meets one of them.
    spec.twoEndedPosition = Vec2{-3.3f, 4.3f};
    return spec;
}

// A garland hung along a side wall, fading in and out with every other light of the scene.
PropSpec garland(const char* name, float side) {
    PropSpec spec{name, "garland.svg", {3.2f, 0.5f}, {side * 5.35f, 2.6f}, order::kLamps, PropBody::None, 0,
                  {}, {}, {}};
    spec.dress = [side](Template&, SceneObject& o) {
        o.transform().setLocalEulerAngles({0, 0, side * 90});
        spriteOf(o).blendMode = BlendMode::Additive;  // the bulbs glow over the wall
        o.addComponent<NY_Lights>();
    };
    return spec;
}

PropSpec bonfire() {
    PropSpec spec{"Bonfire", "bonfire_1.svg", {1.1f, 1.3f}, {-4.95f, 2.2f}, order::kProps, PropBody::None, 0,
                  {}, {}, {}};
    spec.dress = [](Template& props, SceneObject& o) {
        o.addComponent<Tongal_script>().tongal = {"bonfire_1.svg", "bonfire_2.svg", "bonfire_3.svg"};
        SceneObject& sparks = props.create("sparks", &o);
        sparks.transform().setLocalPosition({0, 0.35f});
        auto& e = sparks.addComponent<ParticleEmitter>();
        e.emissionRate = 10;
        e.startLifetime = 0.9f;
        e.startSpeed = 0.6f;
        e.startSize = 0.14f;
        e.endSize = 0.04f;
        e.maxParticles = 16;
        e.sortingOrder = order::kProps;
        e.colorOverLifetime = {{0, Color::rgba8(255, 220, 120, 230)}, {1, Color::rgba8(255, 90, 20, 0)}};
        e.direction = 90;  // sparks rise from the flame
        e.spread = 50;
        e.blendMode = BlendMode::Additive;
    };
    return spec;
}

// The storm darkens the whole pitch, the figures with it, and lights it up while the ambience thunders; the
// ball, made later at the same order, stays clear over it.
PropSpec storm() {
    PropSpec spec{"Storm", "", {11.25f, 20}, {0, 0}, order::kBall, PropBody::None, 0, {}, {}, {}};
    spec.dress = [](Template&, SceneObject& o) {
        o.addComponent<ScreenTint>().sortingOrder = order::kBall;
        auto& t = o.addComponent<Thunder_Script>();
        t.justRain = Color::rgba8(20, 30, 70, 70);
        t.thunderMoment = Color::rgba8(235, 240, 255, 110);
    };
    return spec;
}

// The tornado crosses corner to corner; a moving body carries its zone, which finds the figures too.
PropSpec tornado() {
    PropSpec spec{"Tornado", "tornado.svg", {2.2f, 2.2f}, {-14, -14}, order::kFigureHands, PropBody::Zone, 1.0f,
                  {}, {}, {}};
    spec.dress = [](Template&, SceneObject& o) {
        auto& t = o.addComponent<Tornado>();
        t.playerKickPower = 6;
        t.ballKickPower = 3;
    };
    spec.moving = true;
    return spec;
}

const std::array<std::vector<PropSpec>, progress::kLevelCount>& table() {
    static const std::array<std::vector<PropSpec>, progress::kLevelCount> hazards = {{
        {car("CarLeft", -5.15f, Color::rgba8(216, 70, 43)), car("CarRight", 5.15f, Color::rgba8(47, 111, 208)),
         trashCan()},
        {triangle("TriangleLeft", -1), triangle("TriangleRight", 1), palm("PalmLeft", -1), palm("PalmRight", 1)},
        {snowman(), firTree(), garland("GarlandLeft", -1), garland("GarlandRight", 1)},
        {bonfire(), garland("GarlandLeft", -1), garland("GarlandRight", 1)},
        {storm()},
        {tornado()},
    }};
    return hazards;
}

}  // namespace hazard_props

const std::vector<PropSpec>& levelHazards(int level) {
    static const std::vector<PropSpec> none;
    if (level < 0 || level >= progress::kLevelCount) return none;
    return hazard_props::table()[static_cast<std::size_t>(level)];
}

std::vector<PropSpec> levelHazards(int level, bool twoEnded) {
    std::vector<PropSpec> out;
    for (PropSpec spec : levelHazards(level)) {
        if (twoEnded && spec.twoEndedPosition) spec.position = *spec.twoEndedPosition;
        out.push_back(std::move(spec));
    }
    return out;
}

SceneObject& addProp(Template& props, const PropSpec& spec) {
    SceneObject& o = props.create(spec.name);
    o.transform().setLocalPosition(spec.position);
    if (!spec.picture.empty()) addSprite(o, spec.picture, spec.size, spec.order);
    if (spec.body != PropBody::None) {
        if (spec.moving) {
            auto& rb = o.addComponent<RigidBody>();
            rb.gravityScale = 0;
            rb.allowSleep = false;
        }
        Collider* collider = nullptr;
        if (spec.radius > 0) {
            auto& circle = o.addComponent<CircleCollider>();
            circle.radius = spec.radius;
            collider = &circle;
        } else {
            auto& box = o.addComponent<BoxCollider>();
            box.size = spec.size;
            collider = &box;
        }
        collider->isTrigger = spec.body == PropBody::Zone;
        collider->restitution = spec.body == PropBody::Solid ? 0.5f : 0;
    }
    for (const std::string& clip : spec.sounds) addSound(o, clip);
    if (spec.dress) spec.dress(props, o);
    return o;
}

std::vector<std::string> hazardClips(int level) {
    std::vector<std::string> clips;
    for (const PropSpec& spec : levelHazards(level)) {
        clips.insert(clips.end(), spec.sounds.begin(), spec.sounds.end());
        clips.insert(clips.end(), spec.clips.begin(), spec.clips.end());
    }
    return clips;
}

}  // namespace korvalo::kit
