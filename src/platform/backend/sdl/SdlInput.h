#pragma once
// SDL's events turned into the game's input queue (Input.h): keys, the mouse as pointer 0, touch fingers as
// pointers 1, 2, ... (each finger keeps its number while it is down), typed text, gamepads, and the window's
// focus as the application-paused notification.
//
// Keys: Escape and Android's back -> Back; F1 and the keyboard's Menu key -> Menu; Left Shift, Z, Left ->
// FlipperLeft; Right Shift, M, Right -> FlipperRight; A, D -> P2FlipperLeft, P2FlipperRight; F11 ->
// Fullscreen; Backspace -> Backspace. A game key is held while any of its keys or buttons is held, so letting
// go of Z while Left Shift is still down keeps the flipper up. Key repeats are ignored.
// Gamepads: B -> Back, Start -> Menu; the first pad's shoulders -> FlipperLeft, FlipperRight; the second's ->
// P2FlipperLeft, P2FlipperRight.
// SDL makes mouse events out of touches (and, with a hint, touches out of mouse clicks): each input is taken
// once, from its own kind of event.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/app/Input.h"
#include "platform/draw/Window.h"

namespace korvalo {

class SdlInput {
  public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Keeps SDL from making touches out of mouse clicks; called when the window opens.
    void start();
    // Starts SDL's gamepad support (pads already plugged in then arrive as device-added events). Logs once
    // and carries on without pads if SDL cannot.
    void startGamepads();

    // Queues what the event means into input(); pointer positions go through the window's view to canvas
    // units. Quit requests app().requestQuit().
    void handleEvent(const SDL_Event& event, Window& window);

    // Called with true when the window loses focus or is minimised (or the system sends the game to the
    // background) and with false when all of that is over; the default tells the engine
    // (Engine::notifyAppPaused).
    void setAppPausedHandler(std::function<void(bool paused)> handler) { onAppPaused_ = std::move(handler); }
    bool appPaused() const { return focusLost_ || minimised_ || background_; }

    // Fingers down now, and gamepads open.
    std::size_t fingersDown() const;
    std::size_t gamepadsOpen() const { return pads_.size(); }

    // Forgets held keys, fingers and the paused state (tests, a new window).
    void reset();

  private:
    void key(Key key, unsigned source, bool down);
    void finger(const SDL_TouchFingerEvent& event, Window& window, bool down);
    void gamepadButton(const SDL_ControllerButtonEvent& event, bool down);
    void gamepadAdded(int deviceIndex);
    void gamepadRemoved(SDL_JoystickID instance);
    void setPaused(bool& reason, bool value);

    struct Pad {
        SDL_JoystickID instance;
        SDL_GameController* controller;
        int slot;  // 0: player one, 1: player two, ...
    };

    std::uint32_t held_[static_cast<std::size_t>(Key::Count)] = {};  // per game key: a bit per key or button
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID id;
        bool down;
    };
    std::vector<Finger> fingers_;  // index + 1 is the finger's pointer number; numbers are reused once free
    std::vector<Pad> pads_;
    bool focusLost_ = false;
    bool minimised_ = false;
    bool background_ = false;
    bool subsystemStarted_ = false;
    std::function<void(bool)> onAppPaused_;
};

// The SDL input of the running program.
SdlInput& sdlInput();

// sdlInput().handleEvent(): what the window's event handler calls for every event.
void handleSdlEvent(const SDL_Event& event, Window& window);

}  // namespace korvalo
