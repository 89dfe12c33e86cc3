/*
 * Translates SDL events into the game's own input: pointers, keys and text go to the input queue,
 * quitting goes to the application, and pause changes go to a callback. Keyboard and gamepad
 * presses meet in one table of held bits, so several buttons can work one game key without cutting
 * each other off. Fingers and pads are kept in lists that give them small, steady numbers. Gamepad
 * events rely on the pad having been opened when its added event came.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <algorithm>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

// Keyboard keys and the game key each one works; a key's row number is its bit among a game key's sources.
struct KeyBinding {
    SDL_Keycode code;
    Key key;
};
// The 15 rows take bits 0 to 14. With the 12 pad bits that makes 27 of 32, so five more rows fit
// before the assertion below fails.
constexpr KeyBinding kKeyBindings[] = {
    {SDLK_ESCAPE, Key::Back},      {SDLK_AC_BACK, Key::Back},       {SDLK_F1, Key::Menu},
    {SDLK_MENU, Key::Menu},        {SDLK_APPLICATION, Key::Menu},   {SDLK_LSHIFT, Key::FlipperLeft},
    {SDLK_z, Key::FlipperLeft},    {SDLK_LEFT, Key::FlipperLeft},   {SDLK_RSHIFT, Key::FlipperRight},
    {SDLK_m, Key::FlipperRight},   {SDLK_RIGHT, Key::FlipperRight}, {SDLK_a, Key::P2FlipperLeft},
    {SDLK_d, Key::P2FlipperRight}, {SDLK_F11, Key::Fullscreen},     {SDLK_BACKSPACE, Key::Backspace},
};
constexpr unsigned kKeyboardSources = sizeof(kKeyBindings) / sizeof(kKeyBindings[0]);

// Gamepad buttons come after the keyboard's bits, four per pad for the first three pads (later pads share
// the third's).
constexpr unsigned kPadButtons = 4;
constexpr int kPadsWithOwnBits = 3;
static_assert(kKeyboardSources + kPadButtons * kPadsWithOwnBits <= 32, "a game key's sources fit in 32 bits");

}  // namespace

// The default callback looks the engine up when a pause change happens, not while this object is
// being built.
SdlInput::SdlInput() : onAppPaused_([](bool paused) { engine().notifyAppPaused(paused); }) {}

SdlInput::~SdlInput() {
    // Pads are closed while the subsystem that opened them is still running.
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput& sdlInput() {
    static SdlInput instance;
    return instance;
}

void handleSdlEvent(const SDL_Event& event, Window& window) { sdlInput().handleEvent(event, window); }

void SdlInput::start() {
    // Mouse clicks stay mouse clicks; touches arrive as fingers (their mouse copies are skipped below).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Does nothing once started. After a failure the flag stays false, so a later call tries again.
void SdlInput::startGamepads() {
    if (subsystemStarted_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logError(std::string("no gamepads: SDL's gamepad support could not start: ") + SDL_GetError());
        return;
    }
    subsystemStarted_ = true;
}

// Lifted fingers keep their entries for reuse, so the list's size is not the number of fingers
// down.
std::size_t SdlInput::fingersDown() const {
    return static_cast<std::size_t>(
        std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; }));
}

// Forgets held keys, fingers and pause reasons without queueing releases or calling the pause
// callback. A key or finger let go afterwards finds nothing held and queues nothing. Open gamepads
// stay open.
void SdlInput::reset() {
    std::fill(std::begin(held_), std::end(held_), 0u);
    fingers_.clear();
    focusLost_ = minimised_ = background_ = false;
}

void SdlInput::handleEvent(const SDL_Event& event, Window& window) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a key held down counts as one press.
            if (event.key.repeat) return;
            for (unsigned i = 0; i < kKeyboardSources; ++i)
                if (kKeyBindings[i].code == event.key.keysym.sym)
                    key(kKeyBindings[i].key, i, event.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come as fingers; SDL's mouse copy of a touch would count it twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            // The position goes from window points to pixels to canvas units. Pointer 0 is the
            // mouse; fingers start at 1.
            const Vec2 pixel =
                window.pointToPixel({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            input().queuePointer(0, window.renderer().pixelToCanvas(pixel),
                                 event.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEMOTION: {
            // Movement counts only as a drag, with the left button held.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) return;
            const Vec2 pixel =
                window.pointToPixel({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            input().queuePointerMove(0, window.renderer().pixelToCanvas(pixel));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            finger(event.tfinger, window, event.type == SDL_FINGERDOWN);
            return;
        case SDL_FINGERMOTION: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            for (std::size_t i = 0; i < fingers_.size(); ++i) {
                const Finger& f = fingers_[i];
                // A lifted entry may still carry an old id, so only fingers that are down match;
                // the motion of an unknown finger is ignored.
                if (!f.down || f.touch != event.tfinger.touchId || f.id != event.tfinger.fingerId) continue;
                const Vec2 pixel = window.touchToPixel({event.tfinger.x, event.tfinger.y});
                input().queuePointerMove(static_cast<int>(i) + 1, window.renderer().pixelToCanvas(pixel));
            }
            return;
        }
        case SDL_TEXTINPUT:
            input().queueText(event.text.text);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            gamepadAdded(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            gamepadRemoved(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            gamepadButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            // Each pause reason has its own flag, so the end of one does not erase another.
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setPaused(focusLost_, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setPaused(focusLost_, false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    setPaused(minimised_, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window can come back maximised, so either event ends this reason.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    setPaused(minimised_, false);
                    break;
                default:
                    break;
            }
            return;
        case SDL_APP_DIDENTERBACKGROUND:
            setPaused(background_, true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(background_, false);
            return;
        case SDL_QUIT:
            app().requestQuit();
            return;
        default:
            return;
    }
}

// Sets or clears one source's bit and queues an event only when the game key goes from no sources
// to some, or back. Left shift is bit 5 and Z is bit 6: pressing shift gives 32 and queues a
// press, adding Z gives 96, letting go of shift leaves 64, and only letting go of Z queues the
// release. A source must be below 32.
void SdlInput::key(Key key, unsigned source, bool down) {
    std::uint32_t& held = held_[static_cast<std::size_t>(key)];
    const bool wasHeld = held != 0;
    if (down) {
        held |= 1u << source;
    } else {
        held &= ~(1u << source);
    }
    if (wasHeld != (held != 0)) input().queueKey(key, held != 0);
}

void SdlInput::finger(const SDL_TouchFingerEvent& event, Window& window, bool down) {
    // The mouse's own copy as a touch, when SDL's hint makes one.
    if (event.touchId == SDL_MOUSE_TOUCHID) return;
    // Finger ids are compared together with their touch device, as two devices may use the same
    // id.
    auto same = [&](const Finger& f) { return f.down && f.touch == event.touchId && f.id == event.fingerId; };
    auto found = std::find_if(fingers_.begin(), fingers_.end(), same);
    if (down) {
        if (found == fingers_.end()) {
            // The lowest free number, so a hand's fingers keep small numbers however long the game runs.
            found = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.down; });
            if (found == fingers_.end()) found = fingers_.insert(fingers_.end(), Finger{});
            *found = {event.touchId, event.fingerId, true};
        }
    } else {
        if (found == fingers_.end()) return;  // its press was never seen: nothing to release
        // The entry is kept, because erasing it would renumber the fingers behind it. If fingers 1
        // and 2 are down and 1 lifts, the other stays 2 and the next touch becomes 1.
        found->down = false;
    }
    const int pointer = static_cast<int>(found - fingers_.begin()) + 1;
    const Vec2 pixel = window.touchToPixel({event.x, event.y});
    input().queuePointer(pointer, window.renderer().pixelToCanvas(pixel), down);
}

void SdlInput::gamepadAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        logError("gamepad " + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
        return;
    }
    // The added event carries a device index, while removal and button events carry the instance
    // id, so the pad is stored under the latter.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const Pad& pad : pads_)
        if (pad.instance == instance) {
            SDL_GameControllerClose(controller);  // SDL counts opens: this one is not needed
            return;
        }
    // The lowest slot not in use: when the pad in slot 0 leaves and slot 1 stays, the next pad
    // gets slot 0 and the first player's flippers.
    int slot = 0;
    while (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.slot == slot; })) ++slot;
    pads_.push_back({instance, controller, slot});
    const char* name = SDL_GameControllerName(controller);
    logInfo("gamepad " + std::to_string(slot + 1) + ": " + (name ? name : "unnamed"));
}

void SdlInput::gamepadRemoved(SDL_JoystickID instance) {
    auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
    if (pad == pads_.end()) return;
    // Buttons held on a pad that is gone are let go.
    const unsigned first =
        kKeyboardSources + kPadButtons * static_cast<unsigned>(std::min(pad->slot, kPadsWithOwnBits - 1));
    // Releasing goes through key(), so a game key also held on the keyboard stays down. For slot 1
    // the bits are 19 to 22. This runs before the erase, which ends the use of pad.
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k)
        for (unsigned b = first; b < first + kPadButtons; ++b)
            if (held_[k] & (1u << b)) key(static_cast<Key>(k), b, false);
    SDL_GameControllerClose(pad->controller);
    pads_.erase(pad);
}

// Maps a button to a game key and a bit. The left shoulder in slot 1 works P2FlipperLeft with bit
// 15 + 4 + 2 = 21; slots 2 and up use bits 23 to 26. A pad not in the list is treated as slot 0.
void SdlInput::gamepadButton(const SDL_ControllerButtonEvent& event, bool down) {
    auto pad =
        std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == event.which; });
    const int slot = pad == pads_.end() ? 0 : pad->slot;
    const bool second = slot > 0;
    unsigned button = 0;
    Key k = Key::Back;
    switch (event.button) {
        case SDL_CONTROLLER_BUTTON_B:
            button = 0, k = Key::Back;
            break;
        case SDL_CONTROLLER_BUTTON_START:
            button = 1, k = Key::Menu;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            button = 2, k = second ? Key::P2FlipperLeft : Key::FlipperLeft;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            button = 3, k = second ? Key::P2FlipperRight : Key::FlipperRight;
            break;
        default:
            return;
    }
    key(k,
        kKeyboardSources + kPadButtons * static_cast<unsigned>(std::min(slot, kPadsWithOwnBits - 1)) + button,
        down);
}

// The flag passed in is one of the pause reasons. The callback runs only if the combined state
// changes, so a further reason that leaves it as it was is not reported.
void SdlInput::setPaused(bool& reason, bool value) {
    const bool before = appPaused();
    reason = value;
    if (appPaused() != before && onAppPaused_) onAppPaused_(appPaused());
}

}  // namespace korvalo
