// SDL events as the game's input: keys with their several bindings, the mouse and touch fingers as pointers
// in canvas units, typed text, gamepads (SDL's virtual ones), focus as the paused notification, and quit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/app/Application.h"
#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SdlInput.h"

using namespace korvalo;

namespace {

// All fields but these stay zero, so a binding can be matched by key code alone and not by scan
// code or modifiers.
SDL_Event keyEvent(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x, y: 0..1 across the window.
SDL_Event fingerEvent(SDL_FingerID finger, float x, float y, bool down, SDL_TouchID touch = 1) {
    // The touch id names the device and the finger id the contact on it; the default device 1
    // stands for a real touch screen.
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// x, y: window points.
SDL_Event mouseEvent(int x, int y, bool down, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    // `which` names the mouse: 0 acts as a real one here, while SDL_TOUCH_MOUSEID marks the clicks
    // SDL makes out of touches.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// Feeds hand-made events straight to SdlInput, with no SDL event loop, and reads the outcome from
// the shared input(). googletest builds a new fixture for each test, so held keys, finger numbers
// and recorded calls start empty.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // input() outlives the fixture, so whatever an earlier test left in it must go first.
        input().clear();
        WindowSettings settings;
        settings.width = 540;  // half the canvas: a pixel is two canvas units
        settings.height = 960;
        window = openHeadlessWindow(settings);
        // Every call is recorded, not just the last state, so a repeated notification shows up as
        // an extra entry.
        sdl.setAppPausedHandler([this](bool paused) { pausedCalls.push_back(paused); });
    }

    void handle(const SDL_Event& e) { sdl.handleEvent(e, *window); }
    // The pointer events of the next frame.
    std::vector<PointerEvent> pointers() {
        // Handled events become readable once a frame begins, and the next frame replaces them.
        // Call this once per batch and keep the result.
        input().beginFrame();
        return input().pointerEvents();
    }

    std::unique_ptr<Window> window;
    SdlInput sdl;
    std::vector<bool> pausedCalls;
};

TEST_F(SdlInputTest, KeysWorkTheirGameKeysAndRepeatsAreIgnored) {
    const struct {
        SDL_Keycode code;
        Key key;
    } cases[] = {
        {SDLK_ESCAPE, Key::Back},      {SDLK_AC_BACK, Key::Back},       {SDLK_F1, Key::Menu},
        {SDLK_MENU, Key::Menu},        {SDLK_APPLICATION, Key::Menu},   {SDLK_LSHIFT, Key::FlipperLeft},
        {SDLK_z, Key::FlipperLeft},    {SDLK_LEFT, Key::FlipperLeft},   {SDLK_RSHIFT, Key::FlipperRight},
        {SDLK_m, Key::FlipperRight},   {SDLK_RIGHT, Key::FlipperRight}, {SDLK_a, Key::P2FlipperLeft},
        {SDLK_d, Key::P2FlipperRight}, {SDLK_F11, Key::Fullscreen},     {SDLK_BACKSPACE, Key::Backspace},
    };
    // Every game key is checked for every code, so a code that also worked a second game key would
    // fail. The release comes before the next case, or the key would still be held there.
    for (const auto& c : cases) {
        handle(keyEvent(c.code, true));
        input().beginFrame();
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            EXPECT_EQ(input().keyDown(static_cast<Key>(k)), static_cast<Key>(k) == c.key)
                << SDL_GetKeyName(c.code) << " pressed, key " << k;
        handle(keyEvent(c.code, false));
        input().beginFrame();
        // keyUp() is true for the frame of the release, in which key() is already false.
        EXPECT_TRUE(input().keyUp(c.key)) << SDL_GetKeyName(c.code) << " released";
        EXPECT_FALSE(input().key(c.key));
    }

    handle(keyEvent(SDLK_q, true));
    // This repeat has no first press before it, so if repeats counted, the left flipper would now
    // be held.
    handle(keyEvent(SDLK_z, true, /*repeat=*/true));
    input().beginFrame();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_FALSE(input().key(static_cast<Key>(k))) << "an unbound key and a repeat do nothing, key " << k;
}

// Several physical keys share one game key, so its release must wait for the last of them: letting
// go of Z while Left Shift is down changes nothing.
TEST_F(SdlInputTest, AGameKeyIsHeldWhileAnyOfItsKeysIs) {
    handle(keyEvent(SDLK_LSHIFT, true));
    handle(keyEvent(SDLK_z, true));
    handle(keyEvent(SDLK_z, false));
    input().beginFrame();
    EXPECT_TRUE(input().key(Key::FlipperLeft)) << "Left Shift still holds the flipper up";
    EXPECT_FALSE(input().keyUp(Key::FlipperLeft));
    handle(keyEvent(SDLK_LSHIFT, false));
    input().beginFrame();
    EXPECT_TRUE(input().keyUp(Key::FlipperLeft));
    EXPECT_FALSE(input().key(Key::FlipperLeft));
}

// Pointer numbers start at 1 for fingers, because 0 is the mouse. A finger keeps its number until
// it lifts, and then the lowest free one is handed out again.
TEST_F(SdlInputTest, FingersAreNumberedPointersAndEachReleaseIsItsOwn) {
    handle(fingerEvent(101, 0.25f, 0.5f, true));
    handle(fingerEvent(202, 0.75f, 0.25f, true));
    std::vector<PointerEvent> events = pointers();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointer, 1);
    EXPECT_TRUE(events[0].down);
    // Finger positions are fractions of the window, which has the canvas's shape here: 0.25 of
    // 1080 is 270 and 0.5 of 1920 is 960.
    EXPECT_NEAR(events[0].canvas.x, 270, 0.5);
    EXPECT_NEAR(events[0].canvas.y, 960, 0.5);
    EXPECT_EQ(events[1].pointer, 2);
    EXPECT_NEAR(events[1].canvas.x, 810, 0.5);
    EXPECT_NEAR(events[1].canvas.y, 480, 0.5);
    EXPECT_EQ(sdl.fingersDown(), 2u);

    handle(fingerEvent(101, 0.3f, 0.5f, false));
    events = pointers();
    ASSERT_EQ(events.size(), 1u) << "only the lifted finger reports";
    EXPECT_EQ(events[0].pointer, 1);
    EXPECT_FALSE(events[0].down);
    // The release reports where the finger lifted, 0.3 of 1080 = 324, not where it was pressed.
    EXPECT_NEAR(events[0].canvas.x, 324, 0.5);

    // A new finger takes the free number; the held one keeps its own.
    handle(fingerEvent(303, 0.5f, 0.5f, true));
    // Finger 303 has just taken number 1, so this release must still be reported as 2, in the
    // order the events came.
    handle(fingerEvent(202, 0.75f, 0.25f, false));
    events = pointers();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pointer, 1);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].pointer, 2);
    EXPECT_FALSE(events[1].down);

    // Nothing for a release whose press was never seen, nor for SDL's touch copies of mouse clicks.
    handle(fingerEvent(404, 0.5f, 0.5f, false));
    handle(fingerEvent(505, 0.5f, 0.5f, true, SDL_MOUSE_TOUCHID));
    EXPECT_TRUE(pointers().empty());
    // Finger 303 is still down; neither the stray release nor the mouse's touch copy has changed
    // the count.
    EXPECT_EQ(sdl.fingersDown(), 1u);
}

TEST_F(SdlInputTest, TheMouseIsPointerZeroAndTouchMadeMouseEventsAreSkipped) {
    handle(mouseEvent(100, 200, true));
    // Without this check one touch would count twice, as a finger and as a mouse click.
    handle(mouseEvent(100, 200, true, SDL_TOUCH_MOUSEID));
    handle(mouseEvent(100, 200, true, 0, SDL_BUTTON_RIGHT));
    std::vector<PointerEvent> events = pointers();
    ASSERT_EQ(events.size(), 1u) << "only the left button of the real mouse";
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_TRUE(events[0].down);
    // The window is half the canvas's size, so point (100, 200) is canvas (200, 400).
    EXPECT_NEAR(events[0].canvas.x, 200, 0.5);
    EXPECT_NEAR(events[0].canvas.y, 400, 0.5);

    // In a wide window the view is letterboxed: the window's centre is the canvas's centre.
    window->setSize(1000, 1000);
    // The 1080 by 1920 canvas fits 1000 points of height at a width of 562.5, leaving bars of
    // 218.75 at the sides: (500 - 218.75) / 562.5 * 1080 = 540.
    handle(mouseEvent(500, 500, false));
    events = pointers();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].down);
    // One window point is now 1.92 canvas units, hence the wider tolerance.
    EXPECT_NEAR(events[0].canvas.x, 540, 2);
    EXPECT_NEAR(events[0].canvas.y, 960, 2);
}

TEST_F(SdlInputTest, MouseMotionWithTheLeftButtonHeldIsAPointerMove) {
    // No press is sent first, so the move has to be judged by the button mask in the motion event
    // itself.
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.x = 150;
    drag.motion.y = 200;
    drag.motion.state = SDL_BUTTON_LMASK;
    // The two events differ in the mask alone, so the single move reported must come from the
    // drag.
    SDL_Event hover = drag;
    hover.motion.state = 0;
    handle(hover);
    handle(drag);
    std::vector<PointerEvent> events = pointers();
    ASSERT_EQ(events.size(), 1u) << "hovering moves nothing";
    EXPECT_TRUE(events[0].move);
    EXPECT_EQ(events[0].pointer, 0);
    EXPECT_NEAR(events[0].canvas.x, 300, 0.5);
}

TEST_F(SdlInputTest, TypedTextReachesTheQueue) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "ş");
    handle(e);
    // The same event struct is overwritten here, so the first text must already have been copied
    // out by the handler.
    std::strcpy(e.text.text, "ə!");
    handle(e);
    input().beginFrame();
    // Texts that arrive within one frame are joined in order, with their multi-byte UTF-8 letters
    // intact.
    EXPECT_EQ(input().text(), "şə!");
}

// Losing focus and being minimised are two separate reasons to pause. The handler is called when
// the first one appears and again when the last one is gone, not for changes in between.
TEST_F(SdlInputTest, FocusAndMinimisingPauseOnceAndResumeWhenAllIsBack) {
    const struct {
        SDL_WindowEventID event;
        std::vector<bool> calls;  // all calls so far
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {true}},
        {SDL_WINDOWEVENT_MINIMIZED, {true}},
        {SDL_WINDOWEVENT_RESTORED, {true}},  // still without focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, {true, false}},
        {SDL_WINDOWEVENT_MINIMIZED, {true, false, true}},
        {SDL_WINDOWEVENT_RESTORED, {true, false, true, false}},
    };
    // The steps share one SdlInput, so each builds on the state before it. The fifth minimises a
    // window that has focus, so restoring it is enough to resume.
    for (const auto& step : steps) {
        handle(windowEvent(step.event));
        EXPECT_EQ(pausedCalls, step.calls) << "after window event " << static_cast<int>(step.event);
    }
}

TEST_F(SdlInputTest, QuitAsksTheApplicationToQuit) {
    // app() is shared by the whole process, so this first makes sure that the request seen below
    // comes from the event.
    ASSERT_FALSE(app().quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    handle(e);
    EXPECT_TRUE(app().quitRequested());
}

TEST_F(SdlInputTest, GamepadButtonsAndEachPlayersShoulders) {
    // Must come before the attaching: SDL takes virtual joysticks once its joystick subsystem is
    // running.
    sdl.startGamepads();
    // Six axes, fifteen buttons and no hats. The result is a device index, or negative on failure,
    // in which case the test is skipped.
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    if (first < 0 || second < 0 || !SDL_IsGameController(first))
        GTEST_SKIP() << "no virtual gamepads: " << SDL_GetError();
    // SDL's added event carries a device index, while button and removal events carry an instance
    // id. This sends the first and returns the second, which the rest of the test must use.
    const auto added = [&](int device) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEADDED;
        e.cdevice.which = device;
        handle(e);
        return SDL_JoystickGetDeviceInstanceID(device);
    };
    const SDL_JoystickID one = added(first), two = added(second);
    added(first);  // a pad reported twice is opened once
    ASSERT_EQ(sdl.gamepadsOpen(), 2u);

    const auto button = [&](SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        handle(e);
    };
    // The shoulders depend on the pad: the first one opened works the first player's flippers, the
    // second the other player's. B means Back on either.
    const struct {
        SDL_JoystickID pad;
        SDL_GameControllerButton button;
        Key key;
    } cases[] = {
        {one, SDL_CONTROLLER_BUTTON_B, Key::Back},
        {one, SDL_CONTROLLER_BUTTON_START, Key::Menu},
        {one, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::FlipperLeft},
        {one, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::FlipperRight},
        {two, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::P2FlipperLeft},
        {two, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::P2FlipperRight},
        {two, SDL_CONTROLLER_BUTTON_B, Key::Back},
    };
    for (const auto& c : cases) {
        button(c.pad, c.button, true);
        // A frame is begun after the press and again after the release, so that both can be seen;
        // sent within one frame they would not show as separate steps.
        input().beginFrame();
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            EXPECT_EQ(input().keyDown(static_cast<Key>(k)), static_cast<Key>(k) == c.key)
                << "button " << c.button << " of pad " << (c.pad == one ? 1 : 2) << ", key " << k;
        button(c.pad, c.button, false);
        input().beginFrame();
        EXPECT_TRUE(input().keyUp(c.key));
    }
    button(one, SDL_CONTROLLER_BUTTON_A, true);
    input().beginFrame();
    EXPECT_FALSE(input().keyDown(Key::Back)) << "other buttons do nothing";

    // Unplugging a pad lets go of what it held.
    button(two, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    // The press has to reach a frame before the pad goes, or there would be no held key for the
    // removal to let go of.
    input().beginFrame();
    ASSERT_TRUE(input().key(Key::P2FlipperRight));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // The instance id again, not the device index. The event is sent by hand while the virtual
    // device stays attached until the end.
    removed.cdevice.which = two;
    handle(removed);
    input().beginFrame();
    EXPECT_TRUE(input().keyUp(Key::P2FlipperRight));
    EXPECT_EQ(sdl.gamepadsOpen(), 1u);
    // Device indexes are positions in a list, so the later pad is detached first; the other way
    // round, `second` would no longer point at its device.
    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(first);
}

}  // namespace
