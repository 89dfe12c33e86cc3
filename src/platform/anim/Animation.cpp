/*
 * Plays keyframe clips by sampling their curves and writing the values onto scene objects. play()
 * picks a clip, rewinds the clock and shows the first pose; onFrame() then advances the clock and
 * passes it to apply(), which evaluates the curves through valueAt(). playing_ and time_ carry the
 * playback state between frames, with -1 in playing_ meaning that no clip runs. Animator only
 * translates a trigger name into a clip name for play().
 */
#include "platform/anim/Animation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

float AnimCurve::valueAt(float time) const {
    if (keys.empty()) return 0;
    // Outside the keyed range the nearest end value holds, so a curve may start late or finish
    // before its clip does.
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time) continue;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        if (property == AnimProperty::Visible || b.time <= a.time) return a.value;
        // Keys (0 s, 10) and (2 s, 20) sampled at 0.5 s give 10 + 10 * 0.5 / 2 = 12.5.
        return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
    }
    return keys.back().value;
}

bool Animation::play(const std::string& name) {
    // The first clip with a matching name wins, and a clip that is already playing restarts. An
    // unknown name leaves the current clip running.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            apply(clips[i], 0);
            return true;
        }
    logError("\"" + object().name + "\" has no animation clip \"" + name + "\"");
    return false;
}

// The animated objects stay in the pose last applied; nothing is reset.
void Animation::stop() { playing_ = -1; }

const std::string& Animation::currentClip() const {
    static const std::string none;
    return isPlaying() ? clips[playing_].name : none;
}

void Animation::onStart() {
    if (playOnStart && !defaultClip.empty()) play();
}

void Animation::onFrame() {
    if (!isPlaying()) return;
    time_ += static_cast<float>(unscaledTime ? engine().time().realDeltaTime : engine().time().deltaTime);
    const AnimationClip& clip = clips[playing_];
    if (time_ >= clip.length) {
        // Keeping the remainder preserves the loop's rhythm: with length 1, a time of 1.05
        // continues at 0.05. A looping clip of zero length ends like a one-shot, which keeps fmod
        // from a zero divisor.
        if (clip.loop && clip.length > 0) time_ = std::fmod(time_, clip.length);
        else {
            // A frame rarely lands exactly on the end, so the final pose is applied explicitly
            // before playback stops.
            apply(clip, clip.length);
            playing_ = -1;
            return;
        }
    }
    apply(clip, time_);
}

void Animation::apply(const AnimationClip& clip, float time) {
    for (const AnimCurve& curve : clip.curves) {
        SceneObject* target = curve.target.empty() ? &object() : object().find(curve.target);
        if (!target) continue;
        float v = curve.valueAt(time);
        Transform& t = target->transform();
        // Read afresh for each curve, so a PositionY curve keeps the x that a PositionX curve has
        // just written.
        Vec3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
        Color* color = nullptr;
        bool* visible = nullptr;
        if (auto* sprite = target->getComponent<SpriteRenderer>()) {
            color = &sprite->color;
            visible = &sprite->visible;
        } else if (auto* image = target->getComponent<UiImage>()) {
            color = &image->color;
            visible = &image->visible;
        } else if (auto* label = target->getComponent<TextLabel>()) {
            color = &label->color;
        }
        switch (curve.property) {
            case AnimProperty::PositionX: p.x = v; t.setLocalPosition(p); break;
            case AnimProperty::PositionY: p.y = v; t.setLocalPosition(p); break;
            case AnimProperty::RotationZ: e.z = v; t.setLocalEulerAngles(e); break;
            case AnimProperty::ScaleX: s.x = v; t.setLocalScale(s); break;
            case AnimProperty::ScaleY: s.y = v; t.setLocalScale(s); break;
            case AnimProperty::ColorR: if (color) color->r = v; break;
            case AnimProperty::ColorG: if (color) color->g = v; break;
            case AnimProperty::ColorB: if (color) color->b = v; break;
            case AnimProperty::ColorA: if (color) color->a = v; break;
            case AnimProperty::Visible:
                // Without a sprite, image or label to hide, the whole object is switched on or off
                // instead.
                if (visible) *visible = v >= 0.5f;
                else target->setActive(v >= 0.5f);
                break;
        }
    }
}

void Animator::setTrigger(const std::string& trigger) {
    auto it = triggers.find(trigger);
    if (it == triggers.end()) {
        logError("\"" + object().name + "\" has no animator trigger \"" + trigger + "\"");
        return;
    }
    if (auto* animation = object().getComponent<Animation>()) animation->play(it->second);
}

}  // namespace korvalo
