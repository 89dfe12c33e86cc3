#pragma once
// Animation clips of keyframes on an object's (or a child's) position, rotation, scale, colour and visibility,
// played by name or by default, and animator triggers that start a named clip. Clips run in game time, so a
// frozen match freezes them; `unscaledTime` clips run in real time (menus behind a frozen scene).

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace korvalo {

enum class AnimProperty { PositionX, PositionY, RotationZ, ScaleX, ScaleY, ColorR, ColorG, ColorB, ColorA, Visible };

struct Keyframe {
    float time = 0;   // seconds from the clip's start
    float value = 0;  // units, degrees, scale factor, colour channel 0..1, or visible (>= 0.5)
};

// One animated value. `target` is a child path below the animated object ("" for the object itself); colour
// and visibility act on its SpriteRenderer, else its UiImage, else its TextLabel.
struct AnimCurve {
    std::string target;
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // in time order; values between keys are linear, visibility steps
    float valueAt(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimCurve> curves;
};

class Animation : public Component {
    K_COMPONENT(Animation)
    std::vector<AnimationClip> clips;
    std::string defaultClip;     // played by play() and, with playOnStart, when the object starts
    bool playOnStart = false;
    bool unscaledTime = false;

    // Plays the named clip from its start; false when there is no such clip (logged once).
    bool play(const std::string& name);
    bool play() { return play(defaultClip); }
    void stop();
    bool isPlaying() const { return playing_ >= 0 && playing_ < static_cast<int>(clips.size()); }
    bool isPlaying(const std::string& name) const { return isPlaying() && clips[playing_].name == name; }
    const std::string& currentClip() const;

    void onStart() override;
    void onFrame() override;

private:
    void apply(const AnimationClip& clip, float time);
    int playing_ = -1;  // index into clips
    float time_ = 0;
};

// A state machine in its simplest form: a trigger name starts the clip mapped to it on the object's Animation.
class Animator : public Component {
    K_COMPONENT(Animator)
    std::map<std::string, std::string> triggers;  // trigger name -> clip name

    void setTrigger(const std::string& trigger);
};

}  // namespace korvalo
