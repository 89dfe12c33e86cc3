/*
 * Draws collider shapes as rows of small squares over the world. localOutline turns each collider
 * into points in its object's local units; drawPhysicsOverlay carries them to the world through
 * the transform, then to window pixels through the camera, and dots each edge. The on/off flag is
 * only stored here: drawPhysicsOverlay does not test it, so the caller must.
 */
#include "platform/view/PhysicsOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/view/DrawKinds.h"

namespace korvalo {
namespace {

bool g_overlay = false;

constexpr Color kTriggerColor{1.0f, 0.85f, 0.1f, 1};
constexpr Color kSolidColor{0.2f, 0.9f, 1.0f, 1};
constexpr int kCircleSegments = 32;
constexpr float kDotSpacing = 4;  // pixels between the outline's dots
constexpr float kDotSide = 3;     // pixels

// The collider's outline in its object's local units, and whether it closes on itself.
std::vector<Vec2> localOutline(const Collider& collider, bool& closed) {
    // A collider of a type not matched below gives no points, and the caller skips it.
    closed = true;
    std::vector<Vec2> points;
    if (const auto* circle = dynamic_cast<const CircleCollider*>(&collider)) {
        for (int i = 0; i < kCircleSegments; ++i) {
            // i stops short of a full turn, so the first point is not repeated; the closing edge
            // comes from the caller's wrap.
            const float a = 6.2831853f * static_cast<float>(i) / kCircleSegments;
            points.push_back(circle->offset + Vec2{std::cos(a), std::sin(a)} * circle->radius);
        }
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const float c = std::cos(box->angle * kDegToRad), s = std::sin(box->angle * kDegToRad);
        // Corners go round the box in order, since neighbouring points become edges. Each is
        // turned about the box's own centre before the offset is added.
        for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
            const Vec2 p{corner.x * box->size.x * 0.5f, corner.y * box->size.y * 0.5f};
            points.push_back(box->offset + Vec2{p.x * c - p.y * s, p.x * s + p.y * c});
        }
    } else if (const auto* polygon = dynamic_cast<const PolygonCollider*>(&collider)) {
        points = polygon->points;
    } else if (const auto* chain = dynamic_cast<const ChainCollider*>(&collider)) {
        points = chain->points;
        closed = chain->loop;
    }
    return points;
}

}  // namespace

void setPhysicsOverlay(bool on) { g_overlay = on; }
bool physicsOverlay() { return g_overlay; }

void drawPhysicsOverlay(DrawContext& context, const Scene& scene) {
    Renderer& renderer = context.renderer();
    const PixelRect& view = renderer.viewport();
    for (const Collider* collider : scene.findObjectsOfType<Collider>()) {
        if (!collider->isActiveAndEnabled()) continue;
        bool closed = true;
        std::vector<Vec2> outline = localOutline(*collider, closed);
        // Must come before the edge count, where size() - 1 on an empty open chain would wrap to a
        // huge unsigned number.
        if (outline.empty()) continue;
        const Transform& t = collider->transform();
        // A circle stays round under a stretched scale, as the physics keeps it.
        if (const auto* circle = dynamic_cast<const CircleCollider*>(collider)) {
            const Vec3 s = t.lossyScale();
            const float k = std::max(std::fabs(s.x), std::fabs(s.y));
            const Vec2 centre = t.transformPoint(circle->offset);
            for (Vec2& p : outline) p = centre + (p - circle->offset) * k;
        } else {
            for (Vec2& p : outline) p = t.transformPoint(p);
        }
        const Color color = collider->isTrigger ? kTriggerColor : kSolidColor;
        const std::size_t edges = closed ? outline.size() : outline.size() - 1;
        for (std::size_t i = 0; i < edges; ++i) {
            const Vec2 a = renderer.worldToPixel(context.camera(), outline[i]);
            const Vec2 b = renderer.worldToPixel(context.camera(), outline[(i + 1) % outline.size()]);
            // A 10 pixel edge gives 2 steps, so 3 squares 5 pixels apart; the minimum of 1 avoids
            // dividing by zero on edges under 4 pixels.
            const int dots = std::max(1, static_cast<int>((b - a).length() / kDotSpacing));
            for (int k = 0; k <= dots; ++k) {
                const Vec2 p = lerp(a, b, static_cast<float>(k) / static_cast<float>(dots));
                // The reach is a whole side, so a square partly in view is still drawn.
                if (outsideView(view, p, kDotSide)) continue;
                renderer.fillRect({p.x - kDotSide * 0.5f, p.y - kDotSide * 0.5f, kDotSide, kDotSide}, color);
            }
        }
    }
}

}  // namespace korvalo
