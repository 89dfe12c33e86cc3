#pragma once
// The small builders every scene uses: a sprite, a sound, an anchored UI rectangle and a trigger box. Each adds
// one component with the values a scene states and hands it back for the rest of the wiring.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/UiRect.h"

namespace korvalo::kit {

// A picture under assets/art, `size` in world units, drawn above lower `order`s.
SpriteRenderer& addSprite(SceneObject& o, const std::string& picture, Vec2 size, int order, Color color = {});

// A source of the clip named after its recipe under assets/audio ("flipper_up").
AudioSource& addSound(SceneObject& o, const std::string& clip, bool loop = false);

// A UI rectangle given by its anchors, pivot, anchored position and size, all in canvas units.
UiRect& addRect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size);

// A new object at `centre` (world units) whose box of `size` reports what enters it and stops nothing.
SceneObject& triggerBox(Scene& scene, const std::string& name, Vec2 centre, Vec2 size);

// The clips a scene plays, in the order they are rendered: `first` before the scene's first frame (what a
// player's first presses play), `later` in the background while it runs; a loop that starts before its clip
// is ready joins in time.
struct SceneClips {
    std::vector<std::string> first;
    std::vector<std::string> later;

    // Every clip once, `first` ahead.
    std::vector<std::string> all() const;
    // Starts rendering all of them and returns once `first` are ready (a scene's preparation).
    void prepare() const;
};

}  // namespace korvalo::kit
