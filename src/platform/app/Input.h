#pragma once
// Keys, pointers and typed text for one frame. Back ends (SDL events, scripts, the bot) queue events between
// frames; the frame loop's input step moves them into the frame's state, where components poll them.

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace korvalo {

enum class Key { Back, Menu, FlipperLeft, FlipperRight, P2FlipperLeft, P2FlipperRight, Fullscreen, Backspace,
                 Count };

// "back", "menu", "flipper-left", ... as scripts name them; false when the name is unknown.
bool keyFromName(const std::string& name, Key& key);
// The name scripts use for the key.
const char* keyName(Key key);

struct KeyEvent {
    Key key;
    bool down;
};

struct PointerEvent {
    int pointer = 0;  // 0: the mouse; touch fingers have their own numbers
    Vec2 canvas;      // canvas units, 1080 x 1920, origin top-left, y down
    bool down = false;
    bool move = false;  // a held pointer moved (down stays true): sliders follow it
};

class Input {
public:
    void queueKey(Key key, bool down);
    void queuePointer(int pointer, Vec2 canvas, bool down);
    void queuePointerMove(int pointer, Vec2 canvas);
    void queueText(const std::string& utf8);

    // Moves the queued events into this frame.
    void beginFrame();

    bool key(Key k) const { return held_[index(k)]; }
    // Pressed (or released) during this frame; a press and release in one frame report both.
    bool keyDown(Key k) const { return down_[index(k)]; }
    bool keyUp(Key k) const { return up_[index(k)]; }
    const std::vector<PointerEvent>& pointerEvents() const { return pointers_; }
    // Every key press and release of this frame, in the order they came.
    const std::vector<KeyEvent>& keyEvents() const { return keyEvents_; }
    const std::string& text() const { return text_; }

    // Forgets every key, pointer and queued event (tests, scene resets).
    void clear();

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    std::vector<KeyEvent> queuedKeys_;
    std::vector<KeyEvent> keyEvents_;
    std::vector<PointerEvent> queuedPointers_;
    std::string queuedText_;
    bool held_[static_cast<std::size_t>(Key::Count)] = {};
    bool down_[static_cast<std::size_t>(Key::Count)] = {};
    bool up_[static_cast<std::size_t>(Key::Count)] = {};
    std::vector<PointerEvent> pointers_;
    std::string text_;
};

Input& input();

}  // namespace korvalo
