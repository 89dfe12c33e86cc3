#pragma once
// The game's window and its renderer. Two back ends share this interface: SDL (a real window, or SDL's
// offscreen driver for tests) and headless (no window at all; the renderer keeps its bookkeeping and draws
// nothing). The engine's input layer receives every window event through pollEvents().

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Types.h"
#include "platform/draw/Renderer.h"

union SDL_Event;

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

    using EventHandler = std::function<void(const SDL_Event&)>;
    // Pumps pending window and input events. A size change updates the renderer's view before the handler
    // sees it; a quit request sets closeRequested(). Every event then goes to the handler (which may be
    // empty).
    virtual void pollEvents(const EventHandler& handler) = 0;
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

    virtual bool isHeadless() const = 0;

  protected:
    Window() = default;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
};

// The window size, in points, for a portrait window on a display with that usable area: 90% of its height at
// 9:16, narrowed to 90% of its width on displays that are themselves tall.
void fitPortraitWindow(int usableWidth, int usableHeight, int* width, int* height);

// Opens a real window with SDL (its video driver chosen by SDL_VIDEODRIVER as usual). Null, with one logged
// error, when there is no display or SDL cannot make a window or renderer.
std::unique_ptr<Window> openWindow(const WindowSettings& settings);

// A window without a display: pixel size width x height (1080 x 1920 when not given), nothing is drawn and no
// events arrive.
std::unique_ptr<Window> openHeadlessWindow(const WindowSettings& settings = {});

}  // namespace korvalo
