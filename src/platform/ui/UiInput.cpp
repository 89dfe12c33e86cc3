/*
 * Turns a frame's input into calls on the widgets of a scene. A point is resolved to one object by
 * hit-testing the shown rectangles and then climbing to the nearest widget ancestor. A press
 * records that object in held_, moves and the release look it up there by pointer id, and the
 * entry goes once its release has been delivered. Delivery runs at the end of dispatch(), so a
 * release held back in one frame needs a later dispatch() call, even one without pointer events.
 * Two text helpers at the end find buttons by their visible caption.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/app/KeyBinding.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {
namespace {

// Presence is what counts: a disabled Button still takes the press, and Button::click() or slide()
// then refuses to act on it.
bool isWidget(const SceneObject& o) {
    return o.getComponent<Button>() || o.getComponent<PointerRegion>() || o.getComponent<Slider>() ||
           o.getComponent<Toggle>() || o.getComponent<TextInput>();
}

// Widgets block even with no picture of their own. A plain image blocks only while it is enabled,
// visible and not fully transparent, so an image with alpha 0 lets the pointer through.
bool blocksPointer(const SceneObject& o) {
    if (isWidget(o)) return true;
    const UiImage* image = o.getComponent<UiImage>();
    return image && image->isActiveAndEnabled() && image->visible && image->color.a > 0;
}

// The highest sortingOrder among the object and its ancestors, starting from 0. A button of order
// 1 in a panel of order 5 counts as 5, and a negative order counts as 0.
int effectiveOrder(const SceneObject& o) {
    int order = 0;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const UiRect* r = p->getComponent<UiRect>()) order = std::max(order, r->sortingOrder);
    return order;
}

// Only fields that have the focus get endEdit(), so their end-edit listeners don't run on every
// press elsewhere. A null `keep` takes the focus from all of them.
void unfocusAll(Scene& scene, TextInput* keep) {
    for (TextInput* t : scene.findObjectsOfType<TextInput>())
        if (t != keep && t->focused) t->endEdit();
}

}  // namespace

UiInput& uiInput() {
    static UiInput instance;
    return instance;
}

// Blocking objects compete first and widgets are looked up only for the winner. A panel image on
// top of a button therefore wins, has no widget above it in the hierarchy, and yields nullptr
// instead of the button beneath.
SceneObject* UiInput::targetAt(Scene& scene, Vec2 canvas) const {
    SceneObject* best = nullptr;
    int bestOrder = 0;
    scene.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const UiRect* rect = o.getComponent<UiRect>();
        if (!rect || !rect->isActiveAndEnabled() || !blocksPointer(o)) return;
        if (!rect->seenContains(canvas)) return;
        int order = effectiveOrder(o);
        // Later in scene order draws on top, so it wins among equals.
        if (!best || order >= bestOrder) {
            best = &o;
            bestOrder = order;
        }
    });
    // A picture inside a button passes the press on to the button.
    for (SceneObject* o = best; o; o = o->parent())
        if (isWidget(*o)) return o;
    return nullptr;
}

namespace {

// Sets a slider from where the pointer is along its track.
void slide(SceneObject& target, Vec2 at) {
    // Targets without a slider are ignored, so the press and move handlers can pass whatever they
    // hold.
    auto* slider = target.getComponent<Slider>();
    auto* rect = target.getComponent<UiRect>();
    if (!slider || !rect || !slider->isActiveAndEnabled()) return;
    CanvasRect r = rect->canvasRect();
    at = rect->toLayout(at);  // a turned slider runs along its turned track
    // With a track from x = 100, 200 wide, a pointer at 150 gives t = 0.25, which is 2.5 on a 0 to
    // 10 slider. Past the ends t leaves 0..1 and setValue() clamps the result; a track without
    // width gives minValue.
    float t = r.width > 0 ? (at.x - r.x) / r.width : 0;
    slider->setValue(slider->minValue + (slider->maxValue - slider->minValue) * t);
}

enum class PointerKind { Press, Move, Release };

// `move` is tested first, so `down` only decides between press and release when the event is not a
// move.
PointerKind kindOf(const PointerEvent& e) {
    if (e.move) return PointerKind::Move;
    return e.down ? PointerKind::Press : PointerKind::Release;
}

}  // namespace

void UiInput::dispatch(Scene& scene, const Input& in) {
    dispatchKeyBindings(scene, in);
    const double now = engine().time().realTime;
    // Typing comes first: a frame that holds both typed text and a tap (a script's `type` then `click`) types
    // into the field before the tap moves the focus away.
    typeIntoFocusedField(scene, in);
    for (const PointerEvent& e : in.pointerEvents()) {
        switch (kindOf(e)) {
            case PointerKind::Press: pointerPressed(scene, e, now); break;
            case PointerKind::Move: pointerMoved(e); break;
            case PointerKind::Release: pointerReleased(scene, e); break;
        }
    }
    deliverHeldReleases(now);
}

// Text goes in before the erase: "ab" and Backspace in the same frame add just "a". However often
// the key was struck, one call erases one character.
void UiInput::typeIntoFocusedField(Scene& scene, const Input& in) {
    const bool erase = in.keyDown(Key::Backspace);
    if (in.text().empty() && !erase) return;
    for (TextInput* t : scene.findObjectsOfType<TextInput>()) {
        if (!t->focused || !t->isActiveAndEnabled()) continue;
        if (!in.text().empty()) t->typeText(in.text());
        if (erase) t->backspace();
    }
}

void UiInput::pointerPressed(Scene& scene, const PointerEvent& e, double now) {
    // A pointer has at most one entry that is still down. Entries waiting for their release stay,
    // because the loop below has to settle them.
    std::erase_if(held_, [&](const Held& h) { return h.pointer == e.pointer && !h.releasePending; });
    SceneObject* target = targetAt(scene, e.canvas);
    TextInput* field = target ? target->getComponent<TextInput>() : nullptr;
    // Pressing anything but a text field, empty space included, passes null here and ends the
    // current edit.
    unfocusAll(scene, field);
    // A quick second tap on a region whose first release is still held back keeps it pressed; on another
    // target, that release is delivered now.
    bool stillHeld = false;
    for (Held& h : held_) {
        if (h.pointer != e.pointer || !h.releasePending) continue;
        SceneObject* previous = h.target.get();
        if (previous && previous == target && previous->getComponent<PointerRegion>()) {
            h.releasePending = false;
            h.pressedAt = now;
            stillHeld = true;
        } else {
            if (previous)
                if (auto* region = previous->getComponent<PointerRegion>()) region->release(h.pointer);
            // Emptying the target marks the entry as finished; deliverHeldReleases() removes it
            // after the event loop, so held_ isn't resized while being walked.
            h.target.reset();
        }
    }
    // A region that stayed pressed gets no second press(): its entry was revived above with a new
    // start time.
    if (stillHeld || !target) return;
    held_.push_back({e.pointer, Ref<SceneObject>(target), now});
    if (auto* region = target->getComponent<PointerRegion>()) region->press(e.pointer);
    slide(*target, e.canvas);
    if (field) field->focused = true;
}

void UiInput::pointerMoved(const PointerEvent& e) {
    for (Held& h : held_)
        if (h.pointer == e.pointer && !h.releasePending && h.target) slide(*h.target, e.canvas);
}

void UiInput::pointerReleased(Scene& scene, const PointerEvent& e) {
    for (Held& h : held_) {
        if (h.pointer != e.pointer || h.releasePending) continue;
        // Set before any check, so the entry enters the delivery stage even when the pointer was
        // let go elsewhere and nothing is clicked.
        h.releasePending = true;
        SceneObject* target = h.target.get();
        if (!target) continue;
        // A click is a press and a release over the same widget.
        if (targetAt(scene, e.canvas) != target) continue;
        if (auto* button = target->getComponent<Button>()) button->click();
        if (auto* toggle = target->getComponent<Toggle>())
            if (toggle->isActiveAndEnabled()) toggle->setIsOn(!toggle->isOn());
    }
}

void UiInput::deliverHeldReleases(double now) {
    // Releases reach pointer regions once the press has been held long enough.
    for (Held& h : held_) {
        // A press at 10.00 released at 10.01 waits until a frame at 10.05 or later. The tiny
        // addend keeps rounding in the subtraction from delaying a release that is exactly due.
        if (!h.releasePending || now - h.pressedAt + 1e-9 < kMinimumHold) continue;
        if (SceneObject* target = h.target.get())
            if (auto* region = target->getComponent<PointerRegion>()) region->release(h.pointer);
        h.target.reset();
    }
    // Removes delivered entries and also those whose target is no longer there, whether or not a
    // release was pending.
    std::erase_if(held_, [](const Held& h) { return !h.target; });
}

// Drops presses and pending releases without calling release() on the regions.
void UiInput::reset() { held_.clear(); }

std::string plainText(const std::string& markup) {
    std::string out;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '<') {
            std::size_t close = markup.find('>', i);
            std::string tag = close == std::string::npos ? "" : markup.substr(i + 1, close - i - 1);
            std::string name = tag.substr(tag.starts_with('/') ? 1 : 0);
            name = name.substr(0, name.find('='));
            // Only these four names are stripped, opening or closing, with anything after '='
            // ignored: "<b>Hi</b>" gives "Hi". Other tags and a '<' that is never closed stay as
            // text.
            if (name == "color" || name == "size" || name == "b" || name == "i") {
                i = close;
                continue;
            }
        }
        out += markup[i];
    }
    return out;
}

// The match is exact and case-sensitive. The break lists a button once even if several of its
// labels match.
std::vector<SceneObject*> buttonsWithText(Scene& scene, const std::string& text) {
    std::vector<SceneObject*> out;
    for (Button* b : scene.findObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        for (TextLabel* label : b->object().getComponentsInChildren<TextLabel>())
            if (plainText(label->text) == text) {
                out.push_back(&b->object());
                break;
            }
    }
    return out;
}

}  // namespace korvalo
