#pragma once
// Position, Euler angles (degrees) and scale of a scene object, local to its parent. The world is 2D with y up;
// only the z angle turns children, x and y angles are kept for the few effects that read them.

#include <cstdint>

#include "platform/core/Types.h"

namespace korvalo {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
    void setLocalEulerAngles(Vec3 e) { localEuler_ = e; touch(); }
    void setLocalScale(Vec3 s) { localScale_ = s; touch(); }

    // World position (x, y in world units; z kept as the sum of the local z values).
    Vec3 position() const;
    void setPosition(Vec3 world);
    // World Euler angles: x and y are the object's own, z adds the parents' turns.
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    float rotationZ() const { return eulerAngles().z; }
    void setRotationZ(float degrees);
    // World scale as the product of the scales up the hierarchy.
    Vec3 lossyScale() const;

    // A world point to this object's local frame and back.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    SceneObject& object() const { return *owner_; }
    Transform* parent() const;

    // Changes whenever this transform or one of its parents is written; bodies resync when it moves.
    std::uint64_t version() const;

    // Marks the transform as written (bodies and caches resync).
    void touch();

private:

    SceneObject* owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 1;
};

}  // namespace korvalo
