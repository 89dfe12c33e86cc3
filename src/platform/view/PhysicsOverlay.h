#pragma once
// The developer's view of the physics: every enabled collider's outline over the world's pictures, trigger
// zones in yellow and solid colliders in cyan, where the physics has them (in the plane, the tilt left out).
// Off by default; developer mode turns it on.

namespace korvalo {

class Scene;
class DrawContext;

void setPhysicsOverlay(bool on);
bool physicsOverlay();

// Draws the outlines of the scene's colliders (the scene drawer calls it after the world while it is on).
void drawPhysicsOverlay(DrawContext& context, const Scene& scene);

}  // namespace korvalo
