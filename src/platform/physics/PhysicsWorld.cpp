/*
 * Wraps a Box2D world behind generation-checked handles and turns its contact callbacks into
 * per-step event lists. Public methods look a handle up in a SlotMap, convert degrees to Box2D's
 * radians and forward to the object in the slot. During a step the callbacks merely append
 * records; afterwards these are counted per fixture pair into events, and fast bodies are swept
 * against trigger zones. Box2D objects carry their slot index as user data, which leads a callback
 * back to a handle, so a slot must outlive its Box2D object while that is being destroyed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/core/Log.h"

namespace korvalo {

namespace {

// Bodies that move at least this far in a step (units; 6 units per second at 120 Hz) are swept against
// trigger zones, besides bullets, which are always swept.
constexpr float kSweepMinDistance = 0.05f;
// User data for a Box2D object without a slot. Zero would not do, because 0 is the index of a real
// slot.
constexpr uintptr_t kNoSlot = UINTPTR_MAX;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// Dense storage with a generation per slot: a freed slot is reused by the next insert, under a new
// generation, so handles to the old occupant no longer match.
template <class T, class Tag>
class SlotMap {
  public:
    using Handle = PhysicsHandle<Tag>;

    // Takes the most recently freed index first and grows the vector only when none is free.
    // Growing may move the slots, so a pointer from get() must not be kept across an insert into
    // the same map.
    Handle insert(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.live = true;
        ++live_;
        return {index, slot.generation};
    }
    // Null for an index out of range, a free slot or a generation that differs from the slot's.
    // The pointer is good until the next insert or until this slot is erased.
    T* get(Handle h) {
        if (h.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[h.index];
        return slot.live && slot.generation == h.generation ? &slot.value : nullptr;
    }
    const T* get(Handle h) const { return const_cast<SlotMap*>(this)->get(h); }
    // The live handle at a raw index (as stored in Box2D user data), or null.
    Handle handleAt(uintptr_t index) const {
        // The bounds check runs on the full-width value before it is narrowed to 32 bits, so
        // kNoSlot is turned away here instead of being cut down to some index.
        if (index >= slots_.size() || !slots_[index].live) return {};
        return {static_cast<uint32_t>(index), slots_[index].generation};
    }
    // Does nothing for a stale handle, so a second erase cannot put the same index on the free
    // list twice. Example: slot 3 at generation 1 is erased and moves to generation 2; the old
    // handle {3, 1} now finds nothing, and the next insert returns {3, 2}.
    void erase(Handle h) {
        if (!get(h)) return;
        Slot& slot = slots_[h.index];
        // Overwriting with a fresh value lets go of what the old one owned, such as a body's
        // waypoint list.
        slot.value = T{};
        slot.live = false;
        // Generation 0 is skipped when the counter wraps, so no slot carries it and a handle with
        // generation 0 matches nothing.
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(h.index);
        --live_;
    }
    template <class F>
    void forEach(F&& f) {
        // Visits live slots in index order, which keeps the order of swept events repeatable. The
        // callback gets a reference into the vector and must not insert into this map.
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live) f(Handle{i, slots_[i].generation}, slots_[i].value);
    }
    int size() const { return live_; }

  private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int live_ = 0;
};

// What the wrapper keeps for a body beyond Box2D's own state. The pointer is not owning: the
// b2World owns the body, and destroyBody() removes both together.
struct BodySlot {
    b2Body* body = nullptr;
    uint64_t userId = 0;
    int layer = 0;
    float massOverride = 0;  // 0: mass from the fixtures' densities
    b2Vec2 previousPosition{0, 0};
    float previousAngle = 0;  // radians
    // Where the body touched something during the last step (time-of-impact stops), between its previous and
    // current positions: the path that the trigger sweep follows.
    std::vector<b2Vec2> waypoints;
};

// The layer lives here and not in Box2D's filter data, because ShouldCollide() decides by this
// field alone. It may differ from the layer of the body.
struct FixtureSlot {
    b2Fixture* fixture = nullptr;
    BodyId body;
    uint64_t userId = 0;
    int layer = 0;
};

struct JointSlot {
    b2RevoluteJoint* joint = nullptr;
    uint64_t userId = 0;
};

// A Box2D contact callback, copied out of the callback and acted on after the step.
struct ContactRecord {
    bool begin = false;
    // Both can be set: two overlapping trigger zones are each reported as the trigger of the
    // other.
    bool triggerA = false, triggerB = false;
    CollisionEvent contact;  // sides always; point, normal and velocities on a solid begin
};

using PairKey = std::pair<FixtureId, FixtureId>;

// One entry per ordered (trigger, other) pair that overlaps now. It is created at the first
// touching child and erased when the count falls back to 0.
struct Overlap {
    ContactSide trigger, other;
    int children = 0;  // touching child shapes (a chain has one per edge)
    // Compared with stepIndex to keep a pair out of the stay list in the step in which it entered.
    uint64_t enteredStep = 0;
};

struct Touch {
    int children = 0;
};

}  // namespace

// Owns the Box2D world and serves as its contact listener and filter, so the callbacks can reach
// the slot maps directly.
struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    // Declared ahead of the maps and lists, hence destroyed after them; the destructor unhooks the
    // callbacks because by then the members they use are gone.
    b2World world;
    // A static body without a slot that stands in for the missing first body of a hinge fixed to
    // the world.
    b2Body* ground = nullptr;
    int velocityIterations, positionIterations;
    SlotMap<BodySlot, BodyTag> bodies;
    SlotMap<FixtureSlot, FixtureTag> fixtures;
    SlotMap<JointSlot, JointTag> joints;
    // Bit b of entry a says whether layers a and b meet. setLayersCollide() writes both halves, so
    // the matrix stays symmetric and looking at one half is enough.
    std::array<uint32_t, kLayerCount> layerMask;
    // True only while Box2D is stepping, when a body's position in a callback is a point on its
    // path.
    bool inStep = false;
    uint64_t stepIndex = 0;
    int staleUses = 0;

    // Not emptied at the start of a step: destroying or disabling something between steps also
    // ends contacts, and those records wait here for the next applyRecords().
    std::vector<ContactRecord> records;
    std::map<PairKey, Overlap> overlaps;  // (trigger, other): deterministic order for the stay list
    std::map<PairKey, Touch> touches;     // (lower, higher) solid pairs
    std::set<PairKey> changedThisStep;    // trigger pairs that began or ended in this step

    std::vector<TriggerEvent> enters, stays, exits;
    std::vector<CollisionEvent> begins;
    std::vector<CollisionEndEvent> ends;

    explicit Impl(const WorldDef& def)
        : world(toB2(def.gravity)),
          velocityIterations(std::max(1, def.velocityIterations)),
          positionIterations(std::max(1, def.positionIterations)) {
        // All bits set: at the start every layer meets every other and itself.
        layerMask.fill(0xffffffffu);
        world.SetContactListener(this);
        // Replaces Box2D's default filter, so category bits, mask bits and group indices on
        // fixtures have no effect; only the layer matrix counts.
        world.SetContactFilter(this);
        b2BodyDef groundDef;
        groundDef.userData.pointer = kNoSlot;
        ground = world.CreateBody(&groundDef);
    }
    ~Impl() override {
        world.SetContactListener(nullptr);
        world.SetContactFilter(nullptr);
    }

    // Logs the first misuse and just counts the later ones, so a stale handle used every frame
    // does not flood the log.
    void staleUse(const char* call) {
        if (staleUses++ == 0)
            logError(std::string("physics: ") + call +
                     " got a stale or null handle and did nothing (further ones are only counted)");
    }
    // Lookup for the public calls, which pass their own name for the log. Code that may rightly
    // meet a missing slot uses bodies.get() instead, as that does not count as a stale use. The
    // fixture and joint versions work alike.
    BodySlot* body(BodyId id, const char* call) {
        BodySlot* slot = bodies.get(id);
        if (!slot) staleUse(call);
        return slot;
    }
    FixtureSlot* fixture(FixtureId id, const char* call) {
        FixtureSlot* slot = fixtures.get(id);
        if (!slot) staleUse(call);
        return slot;
    }
    JointSlot* joint(JointId id, const char* call) {
        JointSlot* slot = joints.get(id);
        if (!slot) staleUse(call);
        return slot;
    }

    // From a Box2D fixture back to its slot. User data holds only the index, so handleAt()
    // supplies the current generation.
    FixtureSlot* slotOf(b2Fixture* f) { return fixtures.get(fixtures.handleAt(f->GetUserData().pointer)); }
    // Copies handles and user ids while the slots are alive. An event can thus still name a
    // fixture or body that has been destroyed by the time the event is read, though its handles
    // are stale by then.
    ContactSide sideOf(b2Fixture* f) {
        ContactSide side;
        side.fixture = fixtures.handleAt(f->GetUserData().pointer);
        if (const FixtureSlot* slot = fixtures.get(side.fixture)) {
            side.body = slot->body;
            side.fixtureUserId = slot->userId;
            if (const BodySlot* b = bodies.get(slot->body)) side.bodyUserId = b->userId;
        }
        return side;
    }
    // Does no range check: both layers must already have passed validLayer(), since a shift or
    // index outside 0..31 would be undefined.
    bool layersMeet(int a, int b) const { return (layerMask[a] >> b) & 1u; }

    // Box2D asks this before it creates a contact and again for a contact flagged by Refilter(). A
    // fixture without a slot collides with anything.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const FixtureSlot* fa = slotOf(a);
        const FixtureSlot* fb = slotOf(b);
        return !fa || !fb || layersMeet(fa->layer, fb->layer);
    }

    // Runs inside a Box2D callback, where the world is locked and must not be changed, so it only
    // copies. Solid begins also get point, normal and velocities; sensor contacts have no manifold
    // to take them from.
    void record(b2Contact* c, bool begin) {
        ContactRecord r;
        r.begin = begin;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        r.triggerA = fa->IsSensor();
        r.triggerB = fb->IsSensor();
        r.contact.a = sideOf(fa);
        r.contact.b = sideOf(fb);
        if (begin && !r.triggerA && !r.triggerB) {
            b2Body* ba = fa->GetBody();
            b2Body* bb = fb->GetBody();
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            const int n = c->GetManifold()->pointCount;
            // With two contact points the middle stands for the contact: (1, 0) and (3, 0) give
            // (2, 0).
            b2Vec2 point = n > 1 ? 0.5f * (m.points[0] + m.points[1]) : m.points[0];
            r.contact.point = fromB2(point);
            r.contact.normal = fromB2(m.normal);
            // Read in the callback, before the solver has answered this contact, so these are the
            // velocities of the approach. After the step they would already show the bounce.
            r.contact.velocityA = fromB2(ba->GetLinearVelocity());
            r.contact.velocityB = fromB2(bb->GetLinearVelocity());
            // Velocity of B as seen from A at the contact point, spin included. With A at rest and
            // B falling at 5 without spin, it is (0, -5).
            r.contact.relativeVelocity = fromB2(bb->GetLinearVelocityFromWorldPoint(point) -
                                                ba->GetLinearVelocityFromWorldPoint(point));
            if (inStep) {
                addWaypoint(ba);
                addWaypoint(bb);
            }
        }
        records.push_back(r);
    }
    // Callbacks arrive in time order, so the waypoints do as well. A contact found at the start or
    // the end of the step adds a point equal to one end of the path, which sweepTriggers() drops
    // as a move of no length.
    void addWaypoint(b2Body* b) {
        if (b->GetType() != b2_dynamicBody) return;
        if (BodySlot* slot = bodies.get(bodies.handleAt(b->GetUserData().pointer)))
            slot->waypoints.push_back(b->GetPosition());
    }
    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

    // One step from clearing the event lists to filling them. The order matters: previous poses
    // are saved before Box2D moves anything, and the sweep needs the overlaps and changed pairs
    // that applyRecords() leaves behind.
    void step(float dt) {
        enters.clear();
        stays.clear();
        exits.clear();
        begins.clear();
        ends.clear();
        // The records are left alone here, since they may hold contacts that ended between the
        // steps.
        changedThisStep.clear();
        // Raised before the records are applied, so new overlaps get this step's number and no
        // older one can equal it.
        ++stepIndex;
        bodies.forEach([](BodyId, BodySlot& s) {
            s.previousPosition = s.body->GetPosition();
            s.previousAngle = s.body->GetAngle();
            s.waypoints.clear();
        });
        inStep = true;
        world.Step(dt, velocityIterations, positionIterations);
        // Box2D updates contacts at the start of a step, from the positions the last step left. A step of
        // zero length does only that update, so this step's events describe where the bodies are now.
        world.Step(0, velocityIterations, positionIterations);
        inStep = false;
        applyRecords();
        sweepTriggers();
        // Swept crossings are not stored in the overlaps and so do not lead to a stay. A pair that
        // left and came back within the step has this step's number and is reported as exit and
        // enter, not as stay.
        for (const auto& [key, o] : overlaps)
            if (o.enteredStep != stepIndex) stays.push_back({o.trigger, o.other});
    }

    // Turns contacts between child shapes into events between fixtures by counting. A box sliding
    // along a chain may touch edge 1, then edge 2, then leave edge 1: the count goes 1, 2, 1 with
    // a single begin, and the end comes when it reaches 0.
    void applyRecords() {
        for (const ContactRecord& r : records) {
            const ContactSide& a = r.contact.a;
            const ContactSide& b = r.contact.b;
            if (r.triggerA) applyTrigger(a, b, r.begin);
            if (r.triggerB) applyTrigger(b, a, r.begin);
            if (r.triggerA || r.triggerB) continue;
            // Box2D may name the two fixtures in either order, so the smaller handle goes first
            // and begin and end find the same entry. The event itself keeps Box2D's A and B, to
            // which the normal and velocities belong.
            PairKey key =
                a.fixture < b.fixture ? PairKey{a.fixture, b.fixture} : PairKey{b.fixture, a.fixture};
            if (r.begin) {
                // Only the first child contact brings an event, so its point and normal are the
                // ones reported; later children just raise the count.
                if (touches[key].children++ == 0) begins.push_back(r.contact);
            } else if (auto it = touches.find(key); it != touches.end() && --it->second.children == 0) {
                touches.erase(it);
                ends.push_back({a, b});
            }
        }
        records.clear();
    }

    // Same counting as for solid pairs, but the key keeps its order because the two sides have
    // different roles.
    void applyTrigger(const ContactSide& trigger, const ContactSide& other, bool begin) {
        PairKey key{trigger.fixture, other.fixture};
        // Noted even if only the child count changes. The sweep then leaves the pair alone, as
        // ordinary contacts have already covered it in this step.
        changedThisStep.insert(key);
        if (begin) {
            Overlap& o = overlaps[key];
            if (o.children++ == 0) {
                o.trigger = trigger;
                o.other = other;
                o.enteredStep = stepIndex;
                enters.push_back({trigger, other});
            }
        } else if (auto it = overlaps.find(key); it != overlaps.end() && --it->second.children == 0) {
            overlaps.erase(it);
            exits.push_back({trigger, other});
        }
    }

    // Trigger zones get no continuous collision: a fast body can be on one side of a thin zone at the end of
    // one step and on the other side at the end of the next. Every fast body's path in this step is therefore
    // cast against the trigger zones along it, and a zone it crossed without overlapping it at either end is
    // reported as entered and left in this step.
    void sweepTriggers() {
        bodies.forEach([&](BodyId, BodySlot& s) {
            b2Body* b = s.body;
            // Returns from the callback, not from the sweep: only this body is passed over.
            if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) return;
            std::vector<b2Vec2> path;
            path.reserve(s.waypoints.size() + 2);
            path.push_back(s.previousPosition);
            float length = 0;
            auto addPoint = [&](b2Vec2 p) {
                // Measured from the last point kept, so several tiny moves add up and are not lost
                // one by one. The threshold is a tenth of Box2D's slop, 0.0005 with a slop of
                // 0.005.
                float d = b2Distance(path.back(), p);
                if (d < b2_linearSlop * 0.1f) return;
                length += d;
                path.push_back(p);
            };
            for (b2Vec2 p : s.waypoints) addPoint(p);
            addPoint(b->GetPosition());
            // The length is that of the path, not the distance between its ends. A body that runs
            // 0.4 into a wall and bounces back 0.3 ends 0.1 from its start but has a length of
            // 0.7.
            if (path.size() < 2 || (!b->IsBullet() && length < kSweepMinDistance)) return;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (!f->IsSensor()) sweepFixture(f, s.previousAngle, path);
        });
    }

    // Follows the path segment by segment: a box query gathers candidate zones cheaply, then a
    // shape cast decides. The fixture keeps the angle from the start of the step all along the
    // path.
    void sweepFixture(b2Fixture* moving, float angle, const std::vector<b2Vec2>& path) {
        const FixtureSlot* movingSlot = slotOf(moving);
        if (!movingSlot) return;
        const b2Shape* shape = moving->GetShape();
        const b2Rot rotation(angle);
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            // Union of the boxes at both ends of the segment, over all child shapes. Since the
            // shape only slides in a straight line between them, the union contains everything it
            // passes.
            b2AABB box;
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                b2AABB from, to;
                shape->ComputeAABB(&from, b2Transform(path[i], rotation), child);
                shape->ComputeAABB(&to, b2Transform(path[i + 1], rotation), child);
                from.Combine(to);
                if (child == 0)
                    box = from;
                else
                    box.Combine(from);
            }
            SensorQuery query;
            query.self = moving->GetBody();
            world.QueryAABB(&query, box);
            for (b2Fixture* zone : query.found) {
                const FixtureSlot* zoneSlot = slotOf(zone);
                if (!zoneSlot || !layersMeet(zoneSlot->layer, movingSlot->layer)) continue;
                PairKey key{fixtures.handleAt(zone->GetUserData().pointer),
                            fixtures.handleAt(moving->GetUserData().pointer)};
                // A pair that overlaps now or changed in this step has its events already; casting
                // it too would report the same visit twice.
                if (overlaps.count(key) || changedThisStep.count(key)) continue;
                if (!castHits(zone, moving, b2Transform(path[i], rotation), path[i + 1] - path[i])) continue;
                // Keeps the pair to one enter and one exit per step, even if a later segment
                // crosses the zone again or the query returns a chain zone once for each edge.
                changedThisStep.insert(key);
                ContactSide trigger = sideOf(zone), other = sideOf(moving);
                // Enter and exit come as a pair, so a listener that counts visits stays balanced.
                // The third value tells them apart from events built from contacts, which do not
                // set it.
                enters.push_back({trigger, other, true});
                exits.push_back({trigger, other, true});
            }
        }
    }

    // Slides the moving fixture along the translation while the zone stays at its pose after the
    // step. Each child shape is cast against each child of the zone, because a Box2D distance
    // proxy describes one convex piece.
    static bool castHits(const b2Fixture* zone, const b2Fixture* moving, const b2Transform& start,
                         b2Vec2 translation) {
        const b2Transform& zoneTransform = zone->GetBody()->GetTransform();
        for (int32 zc = 0; zc < zone->GetShape()->GetChildCount(); ++zc) {
            for (int32 mc = 0; mc < moving->GetShape()->GetChildCount(); ++mc) {
                b2ShapeCastInput in;
                in.proxyA.Set(zone->GetShape(), zc);
                in.proxyB.Set(moving->GetShape(), mc);
                in.transformA = zoneTransform;
                in.transformB = start;
                in.translationB = translation;
                b2ShapeCastOutput out;
                if (b2ShapeCast(&out, &in)) return true;
            }
        }
        return false;
    }

    struct SensorQuery : b2QueryCallback {
        const b2Body* self = nullptr;
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            // A body's own zones are left out, since it would otherwise trigger itself whenever it
            // moved fast.
            if (f->IsSensor() && f->GetBody() != self) found.push_back(f);
            // True tells Box2D to go on with the query; false would stop at the first fixture.
            return true;
        }
    };

    // Has to run after whatever makes Box2D recompute the mass from the fixtures, or the override
    // is lost: adding or removing a fixture, a density change, a fixed-rotation change. Running it
    // twice is harmless, because the second time the ratio is 1.
    void applyMassOverride(BodySlot& s) {
        if (s.massOverride <= 0 || s.body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        s.body->GetMassData(&md);
        if (md.mass > 0) {
            // Inertia grows with the mass so that the body turns as one of the same shape but
            // denser. With mass 2 and inertia 3 from the fixtures and an override of 10, the
            // factor is 5 and the inertia becomes 15. The centre stays put.
            md.I *= s.massOverride / md.mass;
        } else {
            md.center.SetZero();
            md.I = 0;
        }
        md.mass = s.massOverride;
        s.body->SetMassData(&md);
    }

    // A no-op move makes Box2D look for new contacts at the start of the next step, so a layer change that
    // allows a pair takes effect then, as one that forbids it does through Refilter().
    static void refilter(b2Fixture* f) {
        f->Refilter();
        b2Body* b = f->GetBody();
        b->SetTransform(b->GetPosition(), b->GetAngle());
    }
};

// The four factories fill in the fields their shape needs and leave the rest at the defaults.
// Nothing is checked until createFixture() calls makeShape().
ShapeDef ShapeDef::circle(float radius, Vec2 offset) {
    ShapeDef d;
    d.type = ShapeType::Circle;
    d.radius = radius;
    d.offset = offset;
    return d;
}

ShapeDef ShapeDef::box(Vec2 halfExtents, Vec2 offset, float angle) {
    ShapeDef d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    d.offset = offset;
    d.angle = angle;
    return d;
}

ShapeDef ShapeDef::polygon(std::vector<Vec2> points) {
    ShapeDef d;
    d.type = ShapeType::Polygon;
    d.vertices = std::move(points);
    return d;
}

ShapeDef ShapeDef::chain(std::vector<Vec2> points, bool loop) {
    ShapeDef d;
    d.type = ShapeType::Chain;
    d.vertices = std::move(points);
    d.loop = loop;
    return d;
}

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }

// Sleeping bodies are not simulated and would hang where they are under the new gravity, hence the
// wake-up of the whole list.
void PhysicsWorld::setGravity(Vec2 gravity) {
    if (!finite(gravity)) {
        logError("physics: gravity must be finite, kept the old value");
        return;
    }
    impl_->world.SetGravity(toB2(gravity));
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        logError("physics: layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " are outside 0..31, matrix unchanged");
        return;
    }
    // An unchanged setting ends here and spares the refiltering of all fixtures on the two layers.
    if (layersCollide(a, b) == collide) return;
    // Sets or clears one bit. It is used for both halves: letting 3 and 5 meet sets bit 5 of row 3
    // and bit 3 of row 5. With a equal to b the same bit is simply written twice.
    auto set = [&](int row, int column) {
        if (collide)
            impl_->layerMask[row] |= 1u << column;
        else
            impl_->layerMask[row] &= ~(1u << column);
    };
    set(a, b);
    set(b, a);
    // Contacts that exist were allowed under the old matrix, so each fixture on either layer must
    // be judged again.
    impl_->fixtures.forEach([&](FixtureId, FixtureSlot& f) {
        if (f.layer == a || f.layer == b) Impl::refilter(f.fixture);
    });
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return validLayer(a) && validLayer(b) && impl_->layersMeet(a, b);
}

// Written as a negated comparison so that NaN is refused along with zero and negative values. A
// skipped step leaves the event lists of the step before in place.
void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        logError("physics: step length " + std::to_string(dt) + " s is not a positive time, step skipped");
        return;
    }
    impl_->step(dt);
}

// These five return references to the lists of the last step that ran. The next step() clears and
// refills the same vectors, so a caller who wants to keep events has to copy them.
const std::vector<TriggerEvent>& PhysicsWorld::triggerEnters() const { return impl_->enters; }
const std::vector<TriggerEvent>& PhysicsWorld::triggerStays() const { return impl_->stays; }
const std::vector<TriggerEvent>& PhysicsWorld::triggerExits() const { return impl_->exits; }
const std::vector<CollisionEvent>& PhysicsWorld::collisionBegins() const { return impl_->begins; }
const std::vector<CollisionEndEvent>& PhysicsWorld::collisionEnds() const { return impl_->ends; }

// Non-finite input is replaced by 0, as one such value would spread through the solver to whatever
// the body touches. Damping is held at 0 or above.
BodyId PhysicsWorld::createBody(const BodyDef& def) {
    b2BodyDef bd;
    bd.type = def.type == BodyType::Static      ? b2_staticBody
              : def.type == BodyType::Kinematic ? b2_kinematicBody
                                                : b2_dynamicBody;
    bd.position = finite(def.position) ? toB2(def.position) : b2Vec2(0, 0);
    bd.angle = std::isfinite(def.angle) ? def.angle * kDegToRad : 0;
    bd.linearVelocity = finite(def.velocity) ? toB2(def.velocity) : b2Vec2(0, 0);
    bd.angularVelocity = std::isfinite(def.angularVelocity) ? def.angularVelocity * kDegToRad : 0;
    // With the 0 as first argument std::max also returns 0 for NaN, since the comparison fails.
    // The order of the arguments matters here and in the other clamps.
    bd.linearDamping = std::max(0.0f, def.linearDamping);
    bd.angularDamping = std::max(0.0f, def.angularDamping);
    bd.gravityScale = def.gravityScale;
    bd.bullet = def.bullet;
    bd.fixedRotation = def.fixedRotation;
    bd.allowSleep = def.allowSleep;
    bd.enabled = def.enabled;
    if (!finite(def.position) || !finite(def.velocity) || !std::isfinite(def.angle))
        logError("physics: body definition with a non-finite position, angle or velocity, used 0");
    BodySlot slot;
    slot.userId = def.userId;
    slot.layer = def.layer;
    if (!validLayer(def.layer)) {
        logError("physics: body layer " + std::to_string(def.layer) + " is outside 0..31, used 0");
        slot.layer = 0;
    }
    slot.body = impl_->world.CreateBody(&bd);
    // Gives interpolation a valid start before the first step: both ends are the spawn pose.
    slot.previousPosition = slot.body->GetPosition();
    slot.previousAngle = slot.body->GetAngle();
    b2Body* body = slot.body;
    BodyId id = impl_->bodies.insert(std::move(slot));
    // Only possible now, as the index is known after the insert. No contact can come between,
    // because Box2D creates contacts while stepping.
    body->GetUserData().pointer = id.index;
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    BodySlot* s = impl_->body(id, "destroyBody");
    if (!s) return;
    // Box2D destroys a body's fixtures and joints along with it, so their handles are gathered
    // while the lists can still be walked.
    std::vector<FixtureId> ownFixtures;
    for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext())
        ownFixtures.push_back(impl_->fixtures.handleAt(f->GetUserData().pointer));
    std::vector<JointId> ownJoints;
    for (b2JointEdge* e = s->body->GetJointList(); e; e = e->next)
        ownJoints.push_back(impl_->joints.handleAt(e->joint->GetUserData().pointer));
    // Box2D reports the end of the body's contacts from inside DestroyBody: the records need the slots alive.
    impl_->world.DestroyBody(s->body);
    // If a slot were gone before its contacts ended, sideOf() would give a null handle, the key
    // would match no entry, and the overlap or touch would be kept for good.
    for (FixtureId f : ownFixtures) impl_->fixtures.erase(f);
    for (JointId j : ownJoints) impl_->joints.erase(j);
    impl_->bodies.erase(id);
}

// Asks the map directly, so probing a handle that may be stale is neither logged nor counted.
bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.get(id) != nullptr; }

// A stale handle gives Static, the answer under which a caller expects no movement. The other
// getters likewise return zero, false or an empty value, after staleUse() has counted the call.
BodyType PhysicsWorld::bodyType(BodyId id) const {
    const BodySlot* s = impl_->body(id, "bodyType");
    if (!s) return BodyType::Static;
    switch (s->body->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        default:
            return BodyType::Dynamic;
    }
}

uint64_t PhysicsWorld::userId(BodyId id) const {
    const BodySlot* s = impl_->body(id, "userId");
    return s ? s->userId : 0;
}

Vec2 PhysicsWorld::position(BodyId id) const {
    const BodySlot* s = impl_->body(id, "position");
    return s ? fromB2(s->body->GetPosition()) : Vec2{};
}

float PhysicsWorld::angle(BodyId id) const {
    const BodySlot* s = impl_->body(id, "angle");
    return s ? s->body->GetAngle() * kRadToDeg : 0;
}

Vec2 PhysicsWorld::previousPosition(BodyId id) const {
    const BodySlot* s = impl_->body(id, "previousPosition");
    return s ? fromB2(s->previousPosition) : Vec2{};
}

float PhysicsWorld::previousAngle(BodyId id) const {
    const BodySlot* s = impl_->body(id, "previousAngle");
    return s ? s->previousAngle * kRadToDeg : 0;
}

// Blends from the pose before the last step to the present one, for drawing between two steps. t
// is not clamped here.
Vec2 PhysicsWorld::interpolatedPosition(BodyId id, float t) const {
    const BodySlot* s = impl_->body(id, "interpolatedPosition");
    return s ? lerp(fromB2(s->previousPosition), fromB2(s->body->GetPosition()), t) : Vec2{};
}

float PhysicsWorld::interpolatedAngle(BodyId id, float t) const {
    const BodySlot* s = impl_->body(id, "interpolatedAngle");
    if (!s) return 0;
    // Box2D does not wrap angles, so plain blending has no jump at a full turn: from 350 to 370
    // degrees, t = 0.5 gives 360.
    return (s->previousAngle + (s->body->GetAngle() - s->previousAngle) * t) * kRadToDeg;
}

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angle) {
    BodySlot* s = impl_->body(id, "setTransform");
    if (!s) return;
    if (!finite(position) || !std::isfinite(angle)) {
        logError("physics: setTransform with a non-finite position or angle, body not moved");
        return;
    }
    s->body->SetTransform(toB2(position), angle * kDegToRad);
    // The previous pose moves along, so the interpolated pose stands at the new place at once and
    // does not glide there from the old one.
    s->previousPosition = s->body->GetPosition();
    s->previousAngle = s->body->GetAngle();
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
    const BodySlot* s = impl_->body(id, "velocity");
    return s ? fromB2(s->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec2 velocity) {
    BodySlot* s = impl_->body(id, "setVelocity");
    // Non-finite values are dropped without a message, here and in the force, impulse and torque
    // calls.
    if (s && finite(velocity)) s->body->SetLinearVelocity(toB2(velocity));
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    const BodySlot* s = impl_->body(id, "angularVelocity");
    return s ? s->body->GetAngularVelocity() * kRadToDeg : 0;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float degreesPerSecond) {
    BodySlot* s = impl_->body(id, "setAngularVelocity");
    if (s && std::isfinite(degreesPerSecond)) s->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Acts through the centre of mass, so it causes no spin, and wakes the body. Box2D adds forces up
// and clears them after a step, so a lasting push needs a call before each step.
void PhysicsWorld::addForce(BodyId id, Vec2 force) {
    BodySlot* s = impl_->body(id, "addForce");
    if (s && finite(force)) s->body->ApplyForceToCenter(toB2(force), true);
}

// Changes the velocity at once, by impulse over mass: an impulse of 6 on a mass of 2 adds 3 units
// per second, whatever the step length.
void PhysicsWorld::addImpulse(BodyId id, Vec2 impulse) {
    BodySlot* s = impl_->body(id, "addImpulse");
    if (s && finite(impulse)) s->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void PhysicsWorld::addTorque(BodyId id, float torque) {
    BodySlot* s = impl_->body(id, "addTorque");
    if (s && std::isfinite(torque)) s->body->ApplyTorque(torque, true);
}

float PhysicsWorld::mass(BodyId id) const {
    const BodySlot* s = impl_->body(id, "mass");
    return s ? s->body->GetMass() : 0;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodySlot* s = impl_->body(id, "setMass");
    if (!s) return;
    if (!(mass > 0) || !std::isfinite(mass)) {
        logError("physics: mass " + std::to_string(mass) + " is not positive, mass unchanged");
        return;
    }
    // Remembered in the slot because Box2D forgets a set mass whenever it recomputes from the
    // fixtures. On a body that is not dynamic the value is stored but has no effect.
    s->massOverride = mass;
    impl_->applyMassOverride(*s);
}

float PhysicsWorld::gravityScale(BodyId id) const {
    const BodySlot* s = impl_->body(id, "gravityScale");
    return s ? s->body->GetGravityScale() : 0;
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
    BodySlot* s = impl_->body(id, "setGravityScale");
    if (s && std::isfinite(scale)) {
        s->body->SetGravityScale(scale);
        // A sleeping body would not notice the new scale until something else woke it.
        s->body->SetAwake(true);
    }
}

float PhysicsWorld::linearDamping(BodyId id) const {
    const BodySlot* s = impl_->body(id, "linearDamping");
    return s ? s->body->GetLinearDamping() : 0;
}

void PhysicsWorld::setLinearDamping(BodyId id, float perSecond) {
    BodySlot* s = impl_->body(id, "setLinearDamping");
    if (s) s->body->SetLinearDamping(std::max(0.0f, perSecond));
}

float PhysicsWorld::angularDamping(BodyId id) const {
    const BodySlot* s = impl_->body(id, "angularDamping");
    return s ? s->body->GetAngularDamping() : 0;
}

void PhysicsWorld::setAngularDamping(BodyId id, float perSecond) {
    BodySlot* s = impl_->body(id, "setAngularDamping");
    if (s) s->body->SetAngularDamping(std::max(0.0f, perSecond));
}

bool PhysicsWorld::isBullet(BodyId id) const {
    const BodySlot* s = impl_->body(id, "isBullet");
    return s && s->body->IsBullet();
}

// Besides Box2D's continuous collision against other dynamic bodies, this makes sweepTriggers()
// follow the body however short its path is.
void PhysicsWorld::setBullet(BodyId id, bool bullet) {
    BodySlot* s = impl_->body(id, "setBullet");
    if (s) s->body->SetBullet(bullet);
}

bool PhysicsWorld::isFixedRotation(BodyId id) const {
    const BodySlot* s = impl_->body(id, "isFixedRotation");
    return s && s->body->IsFixedRotation();
}

void PhysicsWorld::setFixedRotation(BodyId id, bool fixed) {
    BodySlot* s = impl_->body(id, "setFixedRotation");
    if (!s) return;
    s->body->SetFixedRotation(fixed);
    // Changing the flag makes Box2D recompute mass and inertia from the fixtures, which would undo
    // setMass().
    impl_->applyMassOverride(*s);
}

int PhysicsWorld::layer(BodyId id) const {
    const BodySlot* s = impl_->body(id, "layer");
    return s ? s->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
    BodySlot* s = impl_->body(id, "setLayer");
    if (!s) return;
    if (!validLayer(layer)) {
        logError("physics: layer " + std::to_string(layer) + " is outside 0..31, layer unchanged");
        return;
    }
    // Also the default for fixtures added later with a negative layer. The loop below moves the
    // existing fixtures too, including those that were created on a layer of their own.
    s->layer = layer;
    for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext()) {
        FixtureSlot* fs = impl_->slotOf(f);
        // Fixtures already on the layer keep their contacts as they are and need no refiltering.
        if (!fs || fs->layer == layer) continue;
        fs->layer = layer;
        Impl::refilter(f);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const BodySlot* s = impl_->body(id, "isEnabled");
    return s && s->body->IsEnabled();
}

// Disabling removes the body's contacts at once, but their end and exit events show up in the
// lists of the next step.
void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    BodySlot* s = impl_->body(id, "setEnabled");
    if (s) s->body->SetEnabled(enabled);
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const BodySlot* s = impl_->body(id, "isAwake");
    return s && s->body->IsAwake();
}

// Sending a body to sleep also makes Box2D zero its velocities and drop the forces gathered so
// far.
void PhysicsWorld::setAwake(BodyId id, bool awake) {
    BodySlot* s = impl_->body(id, "setAwake");
    if (s) s->body->SetAwake(awake);
}

namespace {

// Whether the points span an area: Box2D's hull of nearly collinear points is degenerate.
bool spansArea(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            for (size_t k = j + 1; k < p.size(); ++k) {
                Vec2 a = p[j] - p[i], b = p[k] - p[i];
                // The cross product is twice the area of the triangle, and one triangle that is
                // large enough will do. With a slop of 0.005 the limit is 0.0001: (0, 0), (1, 0),
                // (2, 0.00001) gives 0.00001 and fails. Trying all triples stays cheap, as
                // makeShape() admits at most 8 points.
                if (std::fabs(a.x * b.y - a.y * b.x) > 4 * b2_linearSlop * b2_linearSlop) return true;
            }
    return false;
}

// Builds the Box2D shape of a definition, or says why it cannot.
std::string makeShape(const ShapeDef& d, b2CircleShape& circle, b2PolygonShape& polygon, b2ChainShape& chain,
                      b2Shape*& shape) {
    // Checked first, so the size and distance tests below can rely on finite numbers.
    for (Vec2 v : d.vertices)
        if (!finite(v)) return "a point is not finite";
    if (!finite(d.offset) || !finite(d.halfExtents) || !std::isfinite(d.angle) || !std::isfinite(d.radius))
        return "a size, offset or angle is not finite";
    const size_t n = d.vertices.size();
    switch (d.type) {
        case ShapeType::Circle:
            if (!(d.radius > 0)) return "the circle radius is not positive";
            circle.m_radius = d.radius;
            circle.m_p = toB2(d.offset);
            // The result points at one of the caller's three shape objects, which must therefore
            // live until CreateFixture() has copied it.
            shape = &circle;
            return {};
        case ShapeType::Box:
            // Box2D's tolerances are of this size, so thinner boxes would not collide reliably.
            // The negated form turns down zero and negative extents as well.
            if (!(d.halfExtents.x > b2_linearSlop) || !(d.halfExtents.y > b2_linearSlop))
                return "a box half extent is not above 0.005";
            polygon.SetAsBox(d.halfExtents.x, d.halfExtents.y, toB2(d.offset), d.angle * kDegToRad);
            shape = &polygon;
            return {};
        case ShapeType::Polygon: {
            // Box2D guards its limits with assertions; testing them here first turns bad input
            // into a message instead of an abort.
            if (n < 3 || n > b2_maxPolygonVertices) return "a polygon needs 3 to 8 points";
            if (!spansArea(d.vertices)) return "the polygon's points are (nearly) on one line";
            std::vector<b2Vec2> points;
            for (Vec2 v : d.vertices) points.push_back(toB2(v));
            // Set() takes the convex hull, so the points may come in any order, and a dent in the
            // outline is filled in.
            polygon.Set(points.data(), static_cast<int32>(n));
            shape = &polygon;
            return {};
        }
        case ShapeType::Chain: {
            if (n < (d.loop ? 3u : 2u)) return "a chain needs 2 points, a loop 3";
            for (size_t i = 0; i < n; ++i) {
                // An open chain has no edge from its last point to its first. With 4 points the
                // pairs are 0-1, 1-2 and 2-3; a loop adds 3-0 by way of the modulo.
                if (i + 1 == n && !d.loop) break;
                if ((d.vertices[(i + 1) % n] - d.vertices[i]).length() <= b2_linearSlop)
                    return "two neighbouring chain points are closer than 0.005";
            }
            std::vector<b2Vec2> points;
            for (Vec2 v : d.vertices) points.push_back(toB2(v));
            if (d.loop) {
                chain.CreateLoop(points.data(), static_cast<int32>(n));
            } else {
                // The ghost points continue the chain straight on at both ends.
                b2Vec2 before = 2.0f * points[0] - points[1];
                // For the points (0, 0), (2, 0), (3, 1) the ghosts are (-2, 0) and (4, 2). Both
                // ends exist because at least 2 points were required above.
                b2Vec2 after = 2.0f * points[n - 1] - points[n - 2];
                chain.CreateChain(points.data(), static_cast<int32>(n), before, after);
            }
            shape = &chain;
            return {};
        }
    }
    return "unknown shape type";
}

}  // namespace

// Returns a null handle when the body is stale or the shape cannot be built; nothing has been
// inserted by then, so there is nothing to undo.
FixtureId PhysicsWorld::createFixture(BodyId id, const ShapeDef& def) {
    BodySlot* s = impl_->body(id, "createFixture");
    if (!s) return {};
    // All three kinds live on the stack and makeShape() fills one. CreateFixture() clones it, so
    // they may go at the end of this call.
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2ChainShape chain;
    b2Shape* shape = nullptr;
    if (std::string why = makeShape(def, circle, polygon, chain, shape); !why.empty()) {
        logError("physics: fixture not made: " + why);
        return {};
    }
    // A negative layer means "same as the body" and brings no message; one above the range falls
    // back to the same layer but is logged.
    int layer = def.layer < 0 ? s->layer : def.layer;
    if (!validLayer(layer)) {
        logError("physics: fixture layer " + std::to_string(def.layer) +
                 " is outside 0..31, used the body's");
        layer = s->layer;
    }
    b2FixtureDef fd;
    fd.shape = shape;
    fd.density = std::max(0.0f, def.density);
    fd.friction = std::max(0.0f, def.friction);
    fd.restitution = std::max(0.0f, def.restitution);
    fd.isSensor = def.isTrigger;
    // The slot exists before the fixture, so the contact filter can read the layer from the start.
    FixtureSlot slot;
    slot.body = id;
    slot.userId = def.userId;
    slot.layer = layer;
    FixtureId fid = impl_->fixtures.insert(slot);
    fd.userData.pointer = fid.index;
    // The slot is looked up again because insert() took a copy of the local one. The body pointer
    // s stays valid, since it is the fixture map that may have grown, not the body map.
    impl_->fixtures.get(fid)->fixture = s->body->CreateFixture(&fd);
    impl_->applyMassOverride(*s);
    return fid;
}

void PhysicsWorld::destroyFixture(FixtureId id) {
    FixtureSlot* f = impl_->fixture(id, "destroyFixture");
    if (!f) return;
    BodySlot* s = impl_->bodies.get(f->body);
    // Ends the fixture's contacts and records that, which needs its slot alive; the erase must
    // stay after it.
    f->fixture->GetBody()->DestroyFixture(f->fixture);
    impl_->fixtures.erase(id);
    // The remaining fixtures may have given the body a new mass, so the override is put back.
    if (s) impl_->applyMassOverride(*s);
}

bool PhysicsWorld::isValid(FixtureId id) const { return impl_->fixtures.get(id) != nullptr; }

BodyId PhysicsWorld::bodyOf(FixtureId id) const {
    const FixtureSlot* f = impl_->fixture(id, "bodyOf");
    return f ? f->body : BodyId{};
}

uint64_t PhysicsWorld::userId(FixtureId id) const {
    const FixtureSlot* f = impl_->fixture(id, "userId");
    return f ? f->userId : 0;
}

bool PhysicsWorld::isTrigger(FixtureId id) const {
    const FixtureSlot* f = impl_->fixture(id, "isTrigger");
    return f && f->fixture->IsSensor();
}

int PhysicsWorld::layer(FixtureId id) const {
    const FixtureSlot* f = impl_->fixture(id, "layer");
    return f ? f->layer : 0;
}

void PhysicsWorld::setLayer(FixtureId id, int layer) {
    FixtureSlot* f = impl_->fixture(id, "setLayer");
    if (!f) return;
    if (!validLayer(layer)) {
        logError("physics: layer " + std::to_string(layer) + " is outside 0..31, layer unchanged");
        return;
    }
    // Saves dropping and finding contacts anew when nothing changes.
    if (f->layer == layer) return;
    f->layer = layer;
    Impl::refilter(f->fixture);
}

// Box2D mixes the friction of two fixtures when their contact is created, so contacts that exist
// keep the old value. The same goes for restitution below.
void PhysicsWorld::setFriction(FixtureId id, float friction) {
    FixtureSlot* f = impl_->fixture(id, "setFriction");
    if (f) f->fixture->SetFriction(std::max(0.0f, friction));
}

void PhysicsWorld::setRestitution(FixtureId id, float restitution) {
    FixtureSlot* f = impl_->fixture(id, "setRestitution");
    if (f) f->fixture->SetRestitution(std::max(0.0f, restitution));
}

void PhysicsWorld::setDensity(FixtureId id, float density) {
    FixtureSlot* f = impl_->fixture(id, "setDensity");
    if (!f) return;
    f->fixture->SetDensity(std::max(0.0f, density));
    // SetDensity() by itself leaves the body's mass as it was; the reset applies the new density,
    // and the override then takes precedence again if there is one.
    f->fixture->GetBody()->ResetMassData();
    if (BodySlot* s = impl_->bodies.get(f->body)) impl_->applyMassOverride(*s);
}

// A null bodyA means a hinge to the fixed ground, while a stale one is an error and yields a null
// handle. That is why isNull() is asked before the lookup.
JointId PhysicsWorld::createHinge(const HingeDef& def) {
    b2Body* a = impl_->ground;
    if (!def.bodyA.isNull()) {
        BodySlot* s = impl_->body(def.bodyA, "createHinge");
        if (!s) return {};
        a = s->body;
    }
    BodySlot* sb = impl_->body(def.bodyB, "createHinge");
    if (!sb) return {};
    if (a == sb->body || !finite(def.anchor)) {
        logError("physics: hinge not made: it needs two different bodies and a finite anchor");
        return {};
    }
    b2RevoluteJointDef jd;
    // Turns the world anchor into a local one for each body and takes their present relative angle
    // as zero, so limits and hingeAngle() count from the pose at creation.
    jd.Initialize(a, sb->body, toB2(def.anchor));
    jd.enableMotor = def.enableMotor;
    jd.motorSpeed = def.motorSpeed * kDegToRad;
    jd.maxMotorTorque = std::max(0.0f, def.maxMotorTorque);
    jd.enableLimit = def.enableLimit;
    // Sorted, since Box2D asserts that lower does not exceed upper: 30 and -30 become -30 to 30.
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle) * kDegToRad;
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle) * kDegToRad;
    jd.collideConnected = def.collideConnected;
    // Inserted with a null joint first, because the index must be in the definition when
    // CreateJoint() copies the user data.
    JointId id = impl_->joints.insert({nullptr, def.userId});
    jd.userData.pointer = id.index;
    impl_->joints.get(id)->joint = static_cast<b2RevoluteJoint*>(impl_->world.CreateJoint(&jd));
    return id;
}

void PhysicsWorld::destroyJoint(JointId id) {
    JointSlot* j = impl_->joint(id, "destroyJoint");
    if (!j) return;
    impl_->world.DestroyJoint(j->joint);
    impl_->joints.erase(id);
}

bool PhysicsWorld::isValid(JointId id) const { return impl_->joints.get(id) != nullptr; }

uint64_t PhysicsWorld::userId(JointId id) const {
    const JointSlot* j = impl_->joint(id, "userId");
    return j ? j->userId : 0;
}

float PhysicsWorld::hingeAngle(JointId id) const {
    const JointSlot* j = impl_->joint(id, "hingeAngle");
    return j ? j->joint->GetJointAngle() * kRadToDeg : 0;
}

float PhysicsWorld::hingeSpeed(JointId id) const {
    const JointSlot* j = impl_->joint(id, "hingeSpeed");
    return j ? j->joint->GetJointSpeed() * kRadToDeg : 0;
}

// Sets the target speed only. The motor must be enabled and have a torque limit above 0 to reach
// it.
void PhysicsWorld::setMotorSpeed(JointId id, float degreesPerSecond) {
    JointSlot* j = impl_->joint(id, "setMotorSpeed");
    if (j && std::isfinite(degreesPerSecond)) j->joint->SetMotorSpeed(degreesPerSecond * kDegToRad);
}

float PhysicsWorld::motorSpeed(JointId id) const {
    const JointSlot* j = impl_->joint(id, "motorSpeed");
    return j ? j->joint->GetMotorSpeed() * kRadToDeg : 0;
}

void PhysicsWorld::setMaxMotorTorque(JointId id, float torque) {
    JointSlot* j = impl_->joint(id, "setMaxMotorTorque");
    if (j) j->joint->SetMaxMotorTorque(std::max(0.0f, torque));
}

void PhysicsWorld::enableMotor(JointId id, bool enable) {
    JointSlot* j = impl_->joint(id, "enableMotor");
    if (j) j->joint->EnableMotor(enable);
}

// Accepts the two angles in either order, as createHinge() does, and measures them from the pose
// the hinge was created in.
void PhysicsWorld::setLimits(JointId id, float lowerAngle, float upperAngle) {
    JointSlot* j = impl_->joint(id, "setLimits");
    if (j)
        j->joint->SetLimits(std::min(lowerAngle, upperAngle) * kDegToRad,
                            std::max(lowerAngle, upperAngle) * kDegToRad);
}

void PhysicsWorld::enableLimit(JointId id, bool enable) {
    JointSlot* j = impl_->joint(id, "enableLimit");
    if (j) j->joint->EnableLimit(enable);
}

// Counts live slots, so the internal ground body is not included.
int PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

int PhysicsWorld::staleHandleUses() const { return impl_->staleUses; }

std::string physicsLibraryVersion() {
    return "Box2D " + std::to_string(b2_version.major) + "." + std::to_string(b2_version.minor) + "." +
           std::to_string(b2_version.revision);
}

}  // namespace korvalo
