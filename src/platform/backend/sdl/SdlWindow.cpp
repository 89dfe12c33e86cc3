// The SDL back end: a resizable, high-DPI aware portrait window with an SDL renderer (GPU when there is one,
// software otherwise).
#include <SDL.h>
#include <dlfcn.h>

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

// Whether a window manager that follows the desktop conventions runs on the X display: only such a one
// carries out SDL's request for full screen. On a bare X server (a kiosk, Xvfb) SDL then draws at the
// screen's size inside the unchanged window, whose right and bottom cut the picture off. Asked through the X
// library that SDL loads itself; where that cannot be asked, the answer leaves full screen to SDL.
bool x11HasWindowManager() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11) return true;
    using XID = unsigned long;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultRootWindow = XID (*)(void*);
    using InternAtom = XID (*)(void*, const char*, int);
    using GetWindowProperty = int (*)(void*, XID, XID, long, long, int, XID, XID*, int*, unsigned long*,
                                      unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto root = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
    auto atom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto property = reinterpret_cast<GetWindowProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool found = true;
    if (open && close && root && atom && property && release) {
        if (void* display = open(nullptr)) {
            constexpr XID kWindowType = 33;  // XA_WINDOW
            const XID check = atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
            XID type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            found = check != 0 && property(display, root(display), check, 0, 1, 0, kWindowType, &type, &format,
                                           &items, &after, &data) == 0 && items == 1;
            if (data) release(data);
            close(display);
        }
    }
    dlclose(x11);
    return found;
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
        // SDL's gamepad support reads its table of known pads and scans the input devices (2 ms), so it starts
        // once the first frames are out: the loader's and, on a warm start, the main menu's. SDL then announces
        // the pads already plugged in as if they had just been.
        if (!gamepadsStarted_ && renderer_->framesPresented() >= kFramesBeforeGamepads) {
            gamepadsStarted_ = true;
            sdlInput().startGamepads();
        }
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
        if (!fullscreen_) {
            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        }
        if (fullscreen_ ? coversScreen_ : !x11HasWindowManager()) {
            if (!coverScreen(!fullscreen_)) return;
            fullscreen_ = !fullscreen_;
            resized();
            return;
        }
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
    // Full screen where no window manager would carry it out: the window itself, without its frame, takes
    // the whole screen it is on, and gives it back afterwards.
    bool coverScreen(bool cover) {
        if (cover) {
            SDL_Rect screen{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
                logError(std::string("full screen could not be entered: ") + SDL_GetError());
                return false;
            }
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            if (windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
        coversScreen_ = cover;
        return true;
    }

    // The window's drawable size may have changed: the view and the game's screen size follow.
    void resized() {
        renderer_->refreshOutputSize();
        app().setScreenSize(renderer_->pixelWidth(), renderer_->pixelHeight());
    }

    static constexpr std::uint64_t kFramesBeforeGamepads = 2;

    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
    bool gamepadsStarted_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // points, before the last switch to full screen
    int windowedX_ = 0, windowedY_ = 0;
    bool coversScreen_ = false;  // full screen is the frameless window over the screen, not SDL's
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
    // Without a window manager the window opens as a window and then covers the screen itself.
    const bool coverScreen = settings.fullscreen && !offscreen && !x11HasWindowManager();
    if (settings.fullscreen && !coverScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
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
    auto opened = std::make_unique<SdlWindow>(window, renderer, settings.vsync, settings.fullscreen && !coverScreen);
    if (coverScreen) opened->toggleFullscreen();
    return opened;
}

}  // namespace korvalo
