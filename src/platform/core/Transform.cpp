/*
 * Converts points, angles and scales between an object's local frame and the world by walking the
 * chain of parents on each call; no world value is stored. The drawn route, seenFrame, builds
 * frames from the root down through childFrame with the tilt. The flat route leaves the tilt out:
 * transformPoint climbs from child to root, and inverseTransformPoint undoes the same steps
 * starting at the root. The world setters convert through the parent and end in the local setters,
 * whose touch() raises the stamp that version() reports.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
// Shared by all transforms and only ever raised. It starts at the same 1 as a fresh transform's
// version_, so the first write gets 2 and stands out from an untouched object.
std::uint64_t g_transformWrites = 1;

Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// The translation of `in` goes through this map's linear part before tx and ty are added, because
// `in` is applied first.
Affine2 Affine2::operator*(const Affine2& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d, b * in.c + d * in.d,
            a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

Vec2 Transform::seenLocalScale() const {
    // cos of a whole number of degrees is snapped where it should be exact (90 gives 0, not 4e-8).
    const auto foreshorten = [](float degrees) {
        if (degrees == 0) return 1.0f;
        const float c = std::cos(degrees * kDegToRad);
        return std::fabs(c) < 1e-6f ? 0.0f : c;
    };
    return {localScale_.x * foreshorten(localEuler_.y), localScale_.y * foreshorten(localEuler_.x)};
}

WorldFrame childFrame(const WorldFrame& parent, const Transform& child, bool tilted) {
    const Vec3 position = child.localPosition();
    const float angle = child.localEulerAngles().z;
    const Vec2 scale = tilted ? child.seenLocalScale() : child.localScale().xy();
    float cs = 1, sn = 0;
    if (angle != 0) {
        cs = std::cos(angle * kDegToRad);
        sn = std::sin(angle * kDegToRad);
    }
    // Scale first, then turn, then move. With scale (2, 1), 90 degrees and position (0, 0) the
    // columns are (0, 2) and (-1, 0), so local (1, 0) lands on (0, 2).
    const Affine2 local{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    return {parent.matrix * local, parent.angle + angle, {parent.scale.x * scale.x, parent.scale.y * scale.y}};
}

WorldFrame Transform::seenFrame() const {
    return childFrame(parent() ? parent()->seenFrame() : WorldFrame{}, *this, true);
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touch() { version_ = ++g_transformWrites; }

// Stamps come from one rising counter, so the largest in the chain changes whenever this transform
// or an ancestor is written.
std::uint64_t Transform::version() const {
    std::uint64_t v = version_;
    for (Transform* p = parent(); p; p = p->parent()) v = v > p->version_ ? v : p->version_;
    return v;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    const Vec2 p = childFrame(WorldFrame{}, *this, false).matrix.apply(local);
    return parent() ? parent()->transformPoint(p) : p;
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec2 p = parent() ? parent()->inverseTransformPoint(world) : world;
    // Undoes the child's step in reverse: move, turn, then scale. At position (3, 0), 90 degrees
    // and scale 2, the point (3, 4) becomes (0, 4), then (4, 0), then (2, 0). An axis with scale 0
    // has no inverse and gives 0.
    p = rotate(p - localPosition_.xy(), -localEuler_.z);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

Vec3 Transform::position() const {
    // The local position is already a point in the parent's frame, so this object's own turn and
    // scale play no part.
    Vec2 xy = parent() ? parent()->transformPoint(localPosition_.xy()) : localPosition_.xy();
    float z = localPosition_.z;
    for (Transform* p = parent(); p; p = p->parent()) z += p->localPosition_.z;
    return {xy.x, xy.y, z};
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    Vec2 local = p->inverseTransformPoint(world.xy());
    // World z is a plain sum, so z 5 under a parent at z 2 is stored as 3.
    setLocalPosition({local.x, local.y, world.z - p->position().z});
}

Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    for (Transform* p = parent(); p; p = p->parent()) e.z += p->localEuler_.z;
    return e;
}

void Transform::setEulerAngles(Vec3 world) {
    Transform* p = parent();
    setLocalEulerAngles({world.x, world.y, world.z - (p ? p->eulerAngles().z : 0.0f)});
}

void Transform::setRotationZ(float degrees) {
    // x and y come back as the object's own local values, so writing them back leaves the tilt
    // unchanged.
    Vec3 e = eulerAngles();
    e.z = degrees;
    setEulerAngles(e);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

}  // namespace korvalo
