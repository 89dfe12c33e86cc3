// The SDL back end: a resizable, high-DPI aware portrait window with an SDL renderer (GPU when there is one,
// software otherwise).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/Application.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

// Drivers without a display: the offscreen one renders into memory, the dummy one nowhere.
bool isOffscreenDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The OpenGL renderer's own name ("AMD Radeon RX 6600", "llvmpipe (LLVM 15.0.6, 256 bits)"), or empty when
// the SDL renderer is not OpenGL.
std::string openGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    // SDL's OpenGL renderers leave their context current once made.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool drawsOnTheProcessor(const std::string& device) {
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (device.find(software) != std::string::npos) return true;
    return false;
}

class SdlWindow final : public Window {
  public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool vsync, bool fullscreen)
        : window_(window), renderer_(std::make_unique<SdlRenderer>(renderer, vsync)) {
        fullscreen_ = fullscreen;
        app().setScreenSize(renderer_->pixelWidth(), renderer_->pixelHeight());
        // SDL keeps the screen awake by default once its video is up; the system setting has to be asked for.
        app().setScreenSaverControl([](bool keepAwake) {
            if (keepAwake)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
    }
    ~SdlWindow() override {
        app().setScreenSaverControl({});
        renderer_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer& renderer() override { return *renderer_; }

    void pollEvents() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) closeRequested_ = true;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
            sdlInput().handleEvent(event, *this);
        }
    }

    void setIcon(const Image& icon) override {
        if (icon.empty()) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    void toggleFullscreen() override {
        if (!fullscreen_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        const Uint32 flags = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(window_, flags) != 0) {
            logError(std::string("full screen could not be ") + (fullscreen_ ? "left: " : "entered: ") +
                     SDL_GetError());
            return;
        }
        fullscreen_ = !fullscreen_;
        // Without a window manager (a kiosk, Xvfb) nothing gives the window its size back.
        if (!fullscreen_ && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        resized();
    }

    void setSize(int width, int height) override {
        if (width <= 0 || height <= 0 || fullscreen_) return;
        SDL_SetWindowSize(window_, width, height);
        resized();
    }

    Vec2 pointToPixel(Vec2 point) const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return point;
        return {point.x * static_cast<float>(renderer_->pixelWidth()) / static_cast<float>(w),
                point.y * static_cast<float>(renderer_->pixelHeight()) / static_cast<float>(h)};
    }

    bool showsFrames() const override { return true; }

  private:
    // The window's drawable size may have changed: the view and the game's screen size follow.
    void resized() {
        renderer_->refreshOutputSize();
        app().setScreenSize(renderer_->pixelWidth(), renderer_->pixelHeight());
    }

    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // points, before the last switch to full screen
};

SDL_Renderer* createRenderer(SDL_Window* window, bool vsync, bool offscreen) {
    // Otherwise the software renderer's window surface silently goes through OpenGL: about 70 ms more
    // start-up and 3 ms a frame instead of 0.85 at 1080 x 1920. GPU renderers never use that surface. The
    // variable SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Without a display a GPU renderer would only be OpenGL emulated on the CPU: slower to start and to draw.
    if (!offscreen) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag)) {
            const std::string device = openGlRenderer(renderer);
            if (!drawsOnTheProcessor(device)) return renderer;
            // OpenGL on the processor (Mesa's llvmpipe in a virtual machine or under Xvfb) is slower than
            // SDL's own software renderer for the game's 2D, and keeps drawing into the old size after the
            // window is resized: after F11 the picture stayed cropped and shifted.
            SDL_DestroyRenderer(renderer);
            logInfo("OpenGL here is " + device + ", which draws on the processor; drawing with SDL's software renderer");
        } else {
            logInfo(std::string("no GPU renderer (") + SDL_GetError() + "); drawing in software");
        }
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Window> openSdlWindow(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError(std::string("no window: SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    const bool offscreen = isOffscreenDriver();

    int width = settings.width, height = settings.height;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        fitPortraitWindow(usable.w, usable.h, &width, &height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        logError(std::string("no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer = createRenderer(window, settings.vsync, offscreen);
    if (!renderer) {
        logError(std::string("no renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    sdlInput().start();
    return std::make_unique<SdlWindow>(window, renderer, settings.vsync, settings.fullscreen);
}

}  // namespace korvalo
