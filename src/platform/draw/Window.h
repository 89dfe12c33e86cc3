#pragma once
// The game's window and its renderer. Two back ends share this interface: SDL (backend/sdl: a real window, or
// SDL's offscreen driver for tests) and headless (backend/headless: no display at all; frames are drawn into
// memory when they are wanted for capture). pollEvents() turns the window's events into the game's input.

#include <memory>
#include <string>

#include "platform/core/Types.h"
#include "platform/draw/Renderer.h"

namespace korvalo {

// How to open a window; the defaults give a portrait window that fits the display.
struct WindowSettings {
    std::string title = "Korvalo 2";
    int width = 0;            // points; 0 with height 0: 90% of the display's usable height at 9:16
    int height = 0;           // points
    bool fullscreen = false;  // the desktop's resolution, no mode change
    bool vsync = true;        // wait for the display's refresh where the renderer can
};

class Window {
  public:
    virtual ~Window() = default;

    virtual Renderer& renderer() = 0;

    // Pumps pending window and input events: keys, pointers (in canvas units) and typed text go to input(),
    // focus and minimising to the engine's application-paused notification, a size change to the renderer's
    // view, a close request to closeRequested().
    virtual void pollEvents() = 0;
    // The user asked to close the window (or the system to quit).
    bool closeRequested() const { return closeRequested_; }

    virtual void toggleFullscreen() = 0;
    // The icon the desktop shows for the window (taskbar, switcher); headless windows ignore it.
    virtual void setIcon(const Image& icon) = 0;
    bool isFullscreen() const { return fullscreen_; }
    // Resizes a windowed window to width x height points; the renderer follows at once.
    virtual void setSize(int width, int height) = 0;

    // A mouse position in window points to pixels (they differ on high-DPI screens).
    virtual Vec2 pointToPixel(Vec2 point) const = 0;
    // A touch position (0..1 across the window) to pixels.
    Vec2 touchToPixel(Vec2 normalised);

    // Whether anyone sees the frames: a window on a display always; a window without one only while the
    // renderer keeps frames for capture. The run loop draws only frames that are seen.
    virtual bool showsFrames() const = 0;

  protected:
    Window() = default;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
};

// The window size, in points, for a portrait window on a display with that usable area: 90% of its height at
// 9:16, narrowed to 90% of its width on displays that are themselves tall.
void fitPortraitWindow(int usableWidth, int usableHeight, int* width, int* height);

}  // namespace korvalo
