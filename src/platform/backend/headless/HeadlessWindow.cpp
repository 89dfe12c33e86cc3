/*
 * Backs a window with a surface in memory and a software renderer drawing into it. One helper
 * makes the two as a pair, both when the window opens and when it is resized; the surface then
 * belongs to the window and the SDL renderer is handed to the SdlRenderer wrapper. The surface has
 * to outlast any renderer that draws into it, which fixes the order of teardown and of resizing.
 */
#include "platform/backend/headless/HeadlessWindow.h"

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

// A frame surface and SDL's software renderer drawing into it; no video subsystem is needed for either.
struct Frame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Gives both parts or neither: a surface without a renderer is freed again, so callers need to
// test only the renderer.
Frame makeFrame(int width, int height) {
    Frame frame;
    frame.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame.surface) {
        logError(std::string("headless frame of ") + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels not made: " + SDL_GetError());
        return {};
    }
    frame.renderer = SDL_CreateSoftwareRenderer(frame.surface);
    if (!frame.renderer) {
        logError(std::string("headless renderer not made: ") + SDL_GetError());
        SDL_FreeSurface(frame.surface);
        return {};
    }
    return frame;
}

class HeadlessWindow final : public Window {
  public:
    HeadlessWindow(Frame frame, bool fullscreen)
        : surface_(frame.surface), renderer_(std::make_unique<SdlRenderer>(frame.renderer, false)) {
        fullscreen_ = fullscreen;
        // The function reads surface_ at each call, so after setSize it hands out the new surface.
        renderer_->setSoftwareTarget([this] { return surface_; });
    }
    ~HeadlessWindow() override {
        // Members are destroyed after this body, so the renderer is dropped by hand while its
        // surface still exists.
        renderer_.reset();
        SDL_FreeSurface(surface_);
    }

    Renderer& renderer() override { return *renderer_; }
    void pollEvents() override {}
    void toggleFullscreen() override { fullscreen_ = !fullscreen_; }
    void setIcon(const Image&) override {}
    void setSize(int width, int height) override {
        if (width <= 0 || height <= 0 || (width == renderer_->pixelWidth() && height == renderer_->pixelHeight()))
            return;
        Frame frame = makeFrame(width, height);
        // A failed resize leaves the old frame in use at its old size.
        if (!frame.renderer) return;
        renderer_->retarget([&] { return frame.renderer; });
        SDL_FreeSurface(surface_);
        surface_ = frame.surface;
    }
    Vec2 pointToPixel(Vec2 point) const override { return point; }
    bool showsFrames() const override { return renderer_->keepsLastFrame(); }

  private:
    SDL_Surface* surface_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace

std::unique_ptr<Window> openHeadlessWindow(const WindowSettings& settings) {
    // Both sides must be positive: 800 x 0 gives the full canvas size, not a mix of the two.
    const bool sized = settings.width > 0 && settings.height > 0;
    Frame frame = makeFrame(sized ? settings.width : static_cast<int>(kCanvasWidth),
                            sized ? settings.height : static_cast<int>(kCanvasHeight));
    if (!frame.renderer) return nullptr;
    return std::make_unique<HeadlessWindow>(frame, settings.fullscreen);
}

}  // namespace korvalo
