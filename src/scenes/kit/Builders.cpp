/*
 * Attaches components to scene objects and returns references to them, so that callers can go on
 * to set fields the builders take no value for, such as a sprite's blend mode. The clip lists are
 * merged into one prefetch request before the wait.
 */
#include "scenes/kit/Builders.h"

#include <algorithm>

#include "platform/audio/AudioLibrary.h"
#include "platform/physics/Physics.h"

namespace korvalo::kit {

SpriteRenderer& addSprite(SceneObject& o, const std::string& picture, Vec2 size, int order, Color color) {
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.picture = picture;
    sprite.size = size;
    sprite.sortingOrder = order;
    sprite.color = color;
    return sprite;
}

AudioSource& addSound(SceneObject& o, const std::string& clip, bool loop) {
    auto& source = o.addComponent<AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
}

UiRect& addRect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& rect = o.addComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.size = size;
    return rect;
}

SceneObject& triggerBox(Scene& scene, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& o = scene.create(name);
    // Created without a parent, so the local position is also the world position.
    o.transform().setLocalPosition(centre);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

std::vector<std::string> SceneClips::all() const {
    std::vector<std::string> out;
    // With `first` {a, b} and `later` {b, c, c} this gives a, b, c: a repeated clip keeps its
    // earliest place.
    for (const auto* part : {&first, &later})
        for (const std::string& clip : *part)
            if (std::find(out.begin(), out.end(), clip) == out.end()) out.push_back(clip);
    return out;
}

void SceneClips::prepare() const {
    AudioLibrary& sounds = AudioLibrary::instance();
    sounds.prefetch(all());
    // Blocks for `first` alone; waiting for `later` too would hold up the scene's start.
    sounds.waitFor(first);
}

}  // namespace korvalo::kit
