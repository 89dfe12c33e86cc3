#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace korvalo {
namespace {
std::uint64_t g_transformWrites = 1;

Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touch() { version_ = ++g_transformWrites; }

std::uint64_t Transform::version() const {
    std::uint64_t v = version_;
    for (Transform* p = parent(); p; p = p->parent()) v = v > p->version_ ? v : p->version_;
    return v;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vec2 p = rotate(scaled, localEuler_.z) + localPosition_.xy();
    return parent() ? parent()->transformPoint(p) : p;
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec2 p = parent() ? parent()->inverseTransformPoint(world) : world;
    p = rotate(p - localPosition_.xy(), -localEuler_.z);
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

Vec3 Transform::position() const {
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
