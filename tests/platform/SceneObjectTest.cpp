// Scene objects: hierarchy and transforms, look-ups, templates with internal references, random draws.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "support/HeadlessEngine.h"

namespace korvalo {
namespace {

// Gives the tests something to look for and to copy: a number that tells instances apart, plus the
// three shapes of reference a template copy has to remap, namely to an object, to a component and
// to a list of objects.
class Marker : public Component {
    K_COMPONENT(Marker)
    int value = 0;
    Ref<SceneObject> target;
    Ref<Marker> peer;
    std::vector<Ref<SceneObject>> list;
};

// Checks that a child's world values are worked out through its parent, that a world position set
// on the child is turned back into a local one, and that detaching keeps the world placement.
TEST(SceneObject, WorldTransformFollowsParents) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        SceneObject& parent = scene.create("parent");
        parent.transform().setLocalPosition({2, 1});
        parent.transform().setLocalEulerAngles({0, 0, 90});
        parent.transform().setLocalScale({2, 2, 1});
        scene.create("child", &parent).transform().setLocalPosition({1, 0});
    });
    SceneObject* child = s.find("parent/child");
    ASSERT_NE(child, nullptr);
    // The parent's scale applies first, then its rotation, then its position: (1, 0) scaled by 2
    // is (2, 0), turned 90 degrees it is (0, 2), and moved by (2, 1) it is (2, 3).
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-5);
    // This sets the world position, so the local one must undo the parent: (0, 0) less (2, 1) is
    // (-2, -1), turned back 90 degrees (-1, 2), halved (-0.5, 1).
    child->transform().setPosition({0, 0});
    EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
    // Moving to the root keeps the world position.
    child->setParent(nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    // Without a parent, local and world are the same, so the local x must have been rewritten from
    // -0.5 to 0.
    EXPECT_NEAR(child->transform().localPosition().x, 0, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-5);
}

TEST(SceneObject, LookUpsSkipInactiveAndSearchObjectFirstThenDepthFirst) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        SceneObject& root = scene.create("root");
        root.addComponent<Marker>().value = 1;
        SceneObject& a = scene.create("a", &root);
        scene.create("a1", &a).addComponent<Marker>().value = 2;
        scene.create("b", &root).addComponent<Marker>().value = 3;
        SceneObject& hidden = scene.create("hidden");
        hidden.tag = "ball";
        hidden.addComponent<Marker>().value = 4;
        hidden.setActive(false);
        scene.create("shown").tag = "ball";
    });
    // The object's own marker comes first, then each branch to its end: a1 (2) is listed before b
    // (3) although b is nearer the root. Object a has no marker and adds nothing.
    std::vector<int> order;
    for (Marker* m : s.find("root")->getComponentsInChildren<Marker>()) order.push_back(m->value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.find("hidden"), nullptr);
    // The hidden object carries the same tag and was created earlier, so "shown" is found because
    // inactive objects are passed over.
    EXPECT_EQ(s.findWithTag("ball")->name, "shown");
    EXPECT_EQ(s.findObjectsOfType<Marker>().size(), 3u);
    // find() cannot reach an inactive object, but roots() still lists it. In creation order the
    // roots are root, hidden and shown, so index 1 is the hidden one.
    s.roots()[1]->setActive(true);
    EXPECT_EQ(s.findObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(s.findAllWithTag("ball").size(), 2u);
}

TEST(Template, CopiesRemapInternalReferencesAndLaterEditsReachOnlyLaterCopies) {
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) { scene.create("outside"); });
    SceneObject* outside = s.find("outside");
    auto prototype = makeTemplate("ball");
    SceneObject& glow = prototype->create("glow");
    Marker& rootMarker = prototype->root().addComponent<Marker>();
    Marker& glowMarker = glow.addComponent<Marker>();
    // These references point into the prototype itself. A copy that took them over unchanged would
    // point at the prototype's glow instead of its own.
    rootMarker.target = &glow;
    rootMarker.peer = &glowMarker;
    // One entry lies inside the prototype and one in the scene, so remapping has to be decided
    // entry by entry and not for the list as a whole.
    rootMarker.list = {Ref<SceneObject>(&glow), Ref<SceneObject>(outside)};
    rootMarker.value = 7;

    SceneObject& first = s.instantiate(*prototype, {1, 2}, 45);
    Marker* m = first.getComponent<Marker>();
    ASSERT_NE(m, nullptr);
    // The search on an object is relative to it, so this is the glow belonging to this copy.
    EXPECT_EQ(m->target.get(), first.find("glow"));
    EXPECT_EQ(m->peer.get(), first.find("glow")->getComponent<Marker>());
    EXPECT_EQ(m->list[0].get(), first.find("glow"));
    EXPECT_EQ(m->list[1].get(), outside);  // a reference outside the prototype stays as it was
    EXPECT_NEAR(first.transform().position().x, 1, 1e-6);
    EXPECT_NEAR(first.transform().eulerAngles().z, 45, 1e-6);

    // Editing the prototype after the first copy shows that values are taken when instantiate()
    // runs: the second copy gets 9 while the first keeps 7.
    rootMarker.value = 9;
    SceneObject& second = s.instantiate(*prototype);
    EXPECT_EQ(second.getComponent<Marker>()->value, 9);
    EXPECT_EQ(m->value, 7);
    // Destroying one copy leaves the other's references alive.
    s.destroy(first);
    // The reference turns false as soon as destroy() returns, with no frame run in between.
    EXPECT_FALSE(m->target);
    EXPECT_TRUE(second.getComponent<Marker>()->target);
}

// Rings its bell each frame when it has one; a missing bell or list is said once per field.
class Ringer : public Component {
    K_COMPONENT(Ringer)
    Ref<Marker> bell;
    std::vector<Ref<SceneObject>> hooks;
    int rung = 0;
    void onFrame() override {
        // wired() both tests the field and logs when it is missing; its last argument is added to
        // the log line as the consequence.
        if (wired(bell, "bell", "nothing rings")) ++rung;
        // Called for its log line alone, so the result is dropped. An empty list counts as not
        // wired.
        wired(hooks, "hooks");
    }
};

TEST(Component, AMissingWiredFieldIsSaidOnceNamingTheComponentItsObjectAndTheField) {
    // The errors below are expected, so they are kept off stderr and read back from the log ring,
    // which is emptied first.
    setLogToStderr(false);
    clearLogRing();
    test::HeadlessEngine e;
    Scene& s = e.load([](Scene& scene) {
        SceneObject& tower = scene.create("Tower");
        scene.create("Bellless", &tower).addComponent<Ringer>();
        SceneObject& wiredOne = scene.create("Wired");
        wiredOne.addComponent<Ringer>().bell = &wiredOne.addComponent<Marker>();
        // Both fields of this Ringer are filled, so both expected lines must come from the one
        // under Tower.
        wiredOne.getComponent<Ringer>()->hooks = {Ref<SceneObject>(&tower)};
    });
    e.frames(10);
    EXPECT_EQ(s.find("Wired")->getComponent<Ringer>()->rung, 10);
    EXPECT_EQ(s.find("Tower/Bellless")->getComponent<Ringer>()->rung, 0);
    const std::vector<std::string> lines = recentLogLines();
    ASSERT_EQ(loggedErrorCount(), 2) << "one line per missing field, not one a frame";
    // onFrame() checks the bell before the hooks, so the bell's line is the second to last and the
    // hooks' line is the last.
    EXPECT_NE(lines[lines.size() - 2].find("Ringer on 'Tower/Bellless': 'bell' is not wired; nothing rings"),
              std::string::npos) << lines[lines.size() - 2];
    EXPECT_NE(lines.back().find("Ringer on 'Tower/Bellless': 'hooks' is not wired"), std::string::npos) << lines.back();

    // A copy says so again for itself.
    auto prototype = makeTemplate("spare");
    prototype->root().addComponent<Ringer>();
    s.instantiate(*prototype);
    e.frames(3);
    // Two lines from before and two from the copy, even after three frames: what was already said
    // is remembered per component, not per class. The prototype adds none of its own.
    EXPECT_EQ(loggedErrorCount(), 4);
    setLogToStderr(true);
}

// For whole numbers the first bound can be drawn and the second cannot, whichever is larger, and
// equal bounds give that value: (2, 0) yields 2 or 1. Fractions stay within both bounds.
TEST(Random, RangesFollowTheBoundRules) {
    Random r(42);
    struct Case {
        int a, b;
        std::set<int> expected;
    };
    std::set<int> down;
    // Counting down from -80 with -640 left out gives 560 values, so 40000 draws hit each about 71
    // times on average and a gap would point to the range, not to chance.
    for (int v = -80; v >= -639; --v) down.insert(v);
    const Case cases[] = {{0, 2, {0, 1}}, {2, 0, {2, 1}}, {5, 5, {5}}, {-80, -640, down}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 40000; ++i) seen.insert(r.range(c.a, c.b));
        EXPECT_EQ(seen, c.expected) << c.a << ", " << c.b;
    }
    // Both start outside the drawn range, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Each end band is 0.0001 of a range 0.5 wide, so about 20 of the 100000 draws should land in
    // it.
    EXPECT_LT(lo, 0.2501f);
    EXPECT_GT(hi, 0.7499f);
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace korvalo
