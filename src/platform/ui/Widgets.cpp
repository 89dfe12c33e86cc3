/*
 * Holds the widgets' state changes and tells their listeners about them. State is updated before
 * the callbacks run, so a listener that reads the widget sees the new value. Listener lists are
 * copied before each round, which lets a listener change the list it is called from.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace korvalo {
namespace {

// Counts the bytes that are not continuation bytes, so a two-byte letter counts as one.
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A copy: an action may remove or add actions (a dialogue re-wiring its own yes button).
    auto actions = onClick_;
    for (auto& action : actions) action();
}

float Slider::clampValue(float v) const {
    // The limits may be given in either order; std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after rounding: with whole numbers, dragging from 2.1 to 2.3 stays at 2 and
    // notifies nobody.
    if (v == value_) return;
    value_ = v;
    auto actions = onValueChanged_;
    for (auto& action : actions) action(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    auto actions = onValueChanged_;
    for (auto& action : actions) action(on_);
}

void TextInput::typeText(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // A byte that can't start a sequence counts as length 1, so the loop always advances.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (characterLimit > 0 && utf8Length(text) >= static_cast<std::size_t>(characterLimit)) break;
        std::string ch = utf8.substr(i, len);
        if (ch != "\n" && ch != "\r") text += ch;
        i += len;
    }
    // Listeners hear once per call, not per character, even if the limit let nothing in.
    auto actions = onValueChanged_;
    for (auto& action : actions) action(text);
}

void TextInput::backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes so that a whole character goes, not its last byte.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    auto actions = onValueChanged_;
    for (auto& action : actions) action(text);
}

void TextInput::endEdit() {
    focused = false;
    auto actions = onEndEdit_;
    for (auto& action : actions) action(text);
}

void PointerRegion::press(int pointer) {
    // A pointer already held is ignored, so onPress runs once until its release.
    if (std::find(held_.begin(), held_.end(), pointer) != held_.end()) return;
    held_.push_back(pointer);
    if (onPress) onPress(pointer);
}

void PointerRegion::release(int pointer) {
    auto it = std::find(held_.begin(), held_.end(), pointer);
    if (it == held_.end()) return;
    // Removed before the callback, so heldPointers() no longer lists this pointer inside
    // onRelease.
    held_.erase(it);
    if (onRelease) onRelease(pointer);
}

}  // namespace korvalo
