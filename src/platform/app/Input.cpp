/*
 * Collects input events in queues and turns them into per-frame state. Back ends append through
 * the queue methods at any point between frames; beginFrame() then replaces the previous frame's
 * state, so an event queued after it shows up in the next frame.
 */
#include "platform/app/Input.h"

#include <utility>

namespace korvalo {

Input& input() {
    static Input instance;
    return instance;
}

namespace {
constexpr std::pair<const char*, Key> kKeyNames[] = {
        {"back", Key::Back},
        {"menu", Key::Menu},
        {"flipper-left", Key::FlipperLeft},
        {"flipper-right", Key::FlipperRight},
        {"p2-flipper-left", Key::P2FlipperLeft},
        {"p2-flipper-right", Key::P2FlipperRight},
        {"fullscreen", Key::Fullscreen},
        {"backspace", Key::Backspace},
};
}  // namespace

bool keyFromName(const std::string& name, Key& key) {
    for (auto& [n, k] : kKeyNames)
        if (name == n) {
            key = k;
            return true;
        }
    return false;
}

const char* keyName(Key key) {
    for (auto& [n, k] : kKeyNames)
        if (k == key) return n;
    return "";
}

void Input::queueKey(Key key, bool down) { queuedKeys_.push_back({key, down}); }
void Input::queuePointer(int pointer, Vec2 canvas, bool down) { queuedPointers_.push_back({pointer, canvas, down}); }
void Input::queuePointerMove(int pointer, Vec2 canvas) { queuedPointers_.push_back({pointer, canvas, true, true}); }
void Input::queueText(const std::string& utf8) { queuedText_ += utf8; }

void Input::beginFrame() {
    // Only the edges are reset; held_ carries over, since a key stays down until its release
    // arrives.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) down_[i] = up_[i] = false;
    for (const KeyEvent& q : queuedKeys_) {
        std::size_t i = index(q.key);
        // A repeated press of a held key sets no new edge, though it still appears in keyEvents().
        if (q.down && !held_[i]) down_[i] = true;
        if (!q.down && held_[i]) up_[i] = true;
        held_[i] = q.down;
    }
    keyEvents_.swap(queuedKeys_);
    // After the swap this queue holds the previous frame's events, which must not be delivered
    // again.
    queuedKeys_.clear();
    pointers_ = std::move(queuedPointers_);
    queuedPointers_.clear();
    text_ = std::move(queuedText_);
    queuedText_.clear();
}

void Input::clear() {
    *this = Input();
}

}  // namespace korvalo
