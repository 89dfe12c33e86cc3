// Animation clips on scene objects: keyframes between values, playing by name or default, triggers.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/draw/SpriteRenderer.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

// An empty path drives the object that holds the animation, "lamp" its child of that name. Keys
// pair a time in seconds with a value.
AnimationClip slide() {
    AnimationClip clip;
    clip.name = "slide";
    clip.length = 1;
    clip.curves.push_back({"", AnimProperty::PositionX, {{0, 0}, {1, 10}}});
    clip.curves.push_back({"lamp", AnimProperty::Visible, {{0, 1}, {0.5f, 0}}});
    clip.curves.push_back({"lamp", AnimProperty::ColorG, {{0, 1}, {1, 0}}});
    return clip;
}

TEST(Animation, ClipMovesAndHidesInGameTimeThenStops) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        SceneObject& o = scene.create("mover");
        auto& anim = o.addComponent<Animation>();
        anim.clips = {slide()};
        anim.defaultClip = "slide";
        scene.create("lamp", &o).addComponent<SpriteRenderer>();
        auto& animator = o.addComponent<Animator>();
        animator.triggers["go"] = "slide";
    });
    SceneObject* o = s.find("mover");
    auto* anim = o->getComponent<Animation>();
    auto* lamp = s.find("mover/lamp")->getComponent<SpriteRenderer>();
    // Naming a default clip doesn't start it; here the trigger does.
    EXPECT_FALSE(anim->isPlaying());
    o->getComponent<Animator>()->setTrigger("go");
    EXPECT_TRUE(anim->isPlaying("slide"));
    e.frames(15);  // a quarter second
    EXPECT_NEAR(o->transform().localPosition().x, 2.5f, 0.05f);
    // Visibility doesn't blend: at 0.25 s the lamp is still fully shown, and it goes out only at
    // the key at 0.5 s. Position and colour do blend, giving 2.5 and 0.75.
    EXPECT_TRUE(lamp->visible);
    EXPECT_NEAR(lamp->color.g, 0.75f, 0.01f);
    e.time().timeScale = 0;
    e.frames(30);
    EXPECT_NEAR(o->transform().localPosition().x, 2.5f, 0.05f);  // frozen with the game clock
    e.time().timeScale = 1;
    // Brings the clip to 0.75 s, as the 30 frozen frames don't count.
    e.frames(30);
    EXPECT_FALSE(lamp->visible);
    // 65 counted frames are about 1.08 s, just past the clip's length of 1. The object keeps the
    // last key's value of 10 after the clip stops.
    e.frames(20);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(o->transform().localPosition().x, 10, 1e-4);
    // An unknown name is refused with false.
    EXPECT_FALSE(anim->play("missing"));
}

}  // namespace
}  // namespace korvalo
