#pragma once
// The UI components. Each sits on an object with a UiRect; pointer input goes to the topmost active widget under
// the pointer (later in scene order is on top).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/ui/RichText.h"

namespace korvalo {

// A text label with rich-text mark-up (<color=orange>, <color=#RRGGBB>, <size=N>, <b>), line breaks and
// alignment in DejaVu Sans.
class TextLabel : public Component {
    K_COMPONENT(TextLabel)
    std::string text;
    float fontSize = 48;  // canvas units
    Color color;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;     // wrap words at the rectangle's width
    bool bold = false;
    float lineSpacing = 1;

    // Units of the label's own anchored position (canvas units unless its parent measures in others) the
    // text needs on one line per line break (no wrapping): longer text, wider.
    virtual float preferredWidth() const;
    float preferredHeight() const;
    // The style the renderer lays the text out with, wrapping at `wrapWidth` (0: no wrapping).
    TextStyle style(float wrapWidth = 0) const;
};

// A picture or a flat colour filling the rectangle.
class UiImage : public Component {
    K_COMPONENT(UiImage)
    std::string picture;  // path under assets/art; empty: a flat colour
    Color color;
    bool visible = true;
    bool fadeDown = false;  // a flat colour that fades from full at the top to nothing at the bottom
};

// A clickable button. A click is a press and a release on the same button.
class Button : public Component {
    K_COMPONENT(Button)
    bool interactable = true;

    void addListener(std::function<void()> action) { onClick_.push_back(std::move(action)); }
    void removeAllListeners() { onClick_.clear(); }
    std::size_t listenerCount() const { return onClick_.size(); }
    // What a click does: every action once, in the order added.
    void click();

private:
    std::vector<std::function<void()>> onClick_;
};

// A horizontal slider from minValue to maxValue.
class Slider : public Component {
    K_COMPONENT(Slider)
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float value() const { return value_; }
    // Clamps (and rounds with whole numbers), then tells the listeners when the value changed.
    void setValue(float v);
    // Sets without telling the listeners (loading options into the widget).
    void setValueWithoutNotify(float v);
    void addListener(std::function<void(float)> action) { onValueChanged_.push_back(std::move(action)); }
    void removeAllListeners() { onValueChanged_.clear(); }

private:
    float clampValue(float v) const;
    float value_ = 0;
    std::vector<std::function<void(float)>> onValueChanged_;
};

class Toggle : public Component {
    K_COMPONENT(Toggle)
    bool isOn() const { return on_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { on_ = on; }
    void addListener(std::function<void(bool)> action) { onValueChanged_.push_back(std::move(action)); }
    void removeAllListeners() { onValueChanged_.clear(); }

private:
    bool on_ = false;
    std::vector<std::function<void(bool)>> onValueChanged_;
};

// A one-line text field: focused by a click, typed into with text events, backspace erases, a placeholder shows
// while it is empty.
class TextInput : public Component {
    K_COMPONENT(TextInput)
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit; counted in characters, not bytes
    bool focused = false;

    void typeText(const std::string& utf8);
    void backspace();
    void addListener(std::function<void(const std::string&)> action) { onValueChanged_.push_back(std::move(action)); }
    void addEndEditListener(std::function<void(const std::string&)> action) { onEndEdit_.push_back(std::move(action)); }
    void endEdit();

private:
    std::vector<std::function<void(const std::string&)>> onValueChanged_;
    std::vector<std::function<void(const std::string&)>> onEndEdit_;
};

// A screen region that reports each pointer's press and release (several fingers at once).
class PointerRegion : public Component {
    K_COMPONENT(PointerRegion)
    std::function<void(int pointer)> onPress;
    std::function<void(int pointer)> onRelease;
    // Pointers held down on this region now.
    const std::vector<int>& heldPointers() const { return held_; }
    void press(int pointer);
    void release(int pointer);

private:
    std::vector<int> held_;
};

}  // namespace korvalo
