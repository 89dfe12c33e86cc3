#pragma once
// Position, Euler angles (degrees) and scale of a scene object, local to its parent. The world is 2D with y up.
// The z angle turns the object and its children in the plane. The x and y angles tilt it out of the plane, as
// it is seen: a tilt about the x axis foreshortens the height by cos x, one about the y axis the width by cos y,
// and past 90 degrees the picture shows from behind (mirrored). The tilt is only seen: bodies and colliders
// stay in the plane, so transformPoint and the physics ignore it.

#include <cstdint>

#include "platform/core/Types.h"

namespace korvalo {

class SceneObject;
class Transform;

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`.
    Affine2 operator*(const Affine2& inner) const;
};

// Where an object stands as it is seen: local to world, its world turn and its seen scale (the scales up the
// hierarchy times the tilts' foreshortening; negative where it shows mirrored).
struct WorldFrame {
    Affine2 matrix;
    float angle = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
};

// The one local-to-world step: a child's frame from its parent's frame and its own transform's local values.
// tilted: with the foreshortening of the x and y angles (what is drawn), or flat (what the physics uses).
WorldFrame childFrame(const WorldFrame& parent, const Transform& child, bool tilted = true);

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

    // A world point to this object's local frame and back, in the plane (the tilt left out).
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;
    // Local to world as the object is drawn, tilt included.
    WorldFrame seenFrame() const;
    // The local scale times the foreshortening of the x and y angles (width by cos y, height by cos x).
    Vec2 seenLocalScale() const;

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
