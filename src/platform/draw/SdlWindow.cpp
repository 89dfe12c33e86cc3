// The SDL back end: a resizable, high-DPI aware portrait window with an SDL renderer (GPU when there is one,
// software otherwise).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/draw/Window.h"

namespace korvalo {
namespace {

// Clamps first, so an out-of-range colour saturates instead of wrapping in the byte: 1.5 gives
// 255, -0.2 gives 0. Halves round up, so 0.5 becomes 127.5 and then 128.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Drivers without a display: the offscreen one renders into memory, the dummy one nowhere.
bool isOffscreenDriver() {
    // SDL reports no driver until its video subsystem has started, hence the null check below and
    // the call in openWindow only after SDL_InitSubSystem.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Owns the SDL_Renderer it is given and the textures made from it. textures_ and opaque_ share one
// index, chosen by the caller of createTexture, and must grow together.
class SdlRenderer final : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, bool vsync) : renderer_(renderer) {
        // Zeroed so that a failed query leaves no name, no formats and no flags. The renderer is
        // then called "unknown", keeps RGBA32 textures and reports no vsync.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        name_ = info.name ? info.name : "unknown";
        // Textures in the renderer's first format blit without converting each pixel (the software renderer's
        // fast path for blending onto the window), so images are converted once when uploaded instead.
        if (info.num_texture_formats > 0 && SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
            !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0])) {
            // Only packed four-byte formats get here, because fill() sizes its buffer and rows as
            // width * 4 whatever the format.
            textureFormat_ = info.texture_formats[0];
        }
        // The software renderer accepts the vsync flag but cannot wait for a refresh.
        vsync_ = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                 name_ != "software";
        // Pictures are rasterised at the size they are shown, so sampling matters only for turned or
        // stretched quads. The software renderer's smooth turning costs 35 microseconds a sprite (200 turned
        // sprites: 10.7 ms a frame instead of 3.8), so it samples the nearest texel; GPUs filter for free.
        if (name_ == "software") scaleMode_ = SDL_ScaleModeNearest;
        refreshOutputSize();
    }
    ~SdlRenderer() override {
        // Must come before SDL_DestroyRenderer, which frees the renderer's remaining textures
        // itself and would leave the pointers in textures_ dangling.
        freeAllTextures();
        SDL_DestroyRenderer(renderer_);
    }

    void refreshOutputSize() {
        int w = 0, h = 0;
        // Measured in pixels, which on a high-DPI display outnumber the window's points. If the
        // query fails the last known size stays in force.
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) setOutputSize(w, h);
    }

    void beginFrame(Color clear) override {
        refreshOutputSize();
        resetDrawCount();
        // The clip and blend mode left by the previous frame would otherwise still apply to the
        // background fill below.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        const PixelRect& view = viewport();
        const SDL_Rect rect{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w),
                            static_cast<int>(view.h)};
        // The view's fractions are cut off above, so a view 607.5 pixels wide counts as 607. If it
        // is smaller than the output in either direction, the rest shows as black bars.
        const bool bars = rect.w < pixelWidth() || rect.h < pixelHeight();
        if (bars) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        // The background is written with full alpha; clear.a plays no part.
        SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), 255);
        if (bars) {
            // SDL_RenderClear ignores the clip and covers the whole output, so with bars the
            // view's colour has to be a filled rectangle or it would paint over the black.
            SDL_RenderFillRect(renderer_, &rect);
        } else {
            SDL_RenderClear(renderer_);
        }
        // From here on drawing is confined to the view, so pictures that reach past its edge do
        // not spill into the bars. This holds until applyClip sets another rectangle.
        SDL_RenderSetClipRect(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    // Replaces the current clip, including the one from beginFrame; SDL does not intersect the
    // two.
    void applyClip(const PixelRect& clip) override {
        const SDL_Rect rect{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.w),
                            static_cast<int>(clip.h)};
        SDL_RenderSetClipRect(renderer_, &rect);
    }

    void present() override {
        // The frame has to be read before it is presented, since SDL leaves the back buffer's
        // contents undefined afterwards.
        if (keepLastFrame_) readFrame();
        SDL_RenderPresent(renderer_);
    }

    bool hasVsync() const override { return vsync_; }
    const char* name() const override { return name_.c_str(); }

  protected:
    // On failure nothing is stored and the index keeps what it had, which updateTexture relies on.
    // On success the entry is overwritten without freeing the earlier texture, so that is left to
    // the caller.
    bool createTexture(std::uint32_t index, const Image& image) override {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!texture) {
            logError("texture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels not made: " + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(texture, scaleMode_);
        bool opaque = false;
        if (!fill(texture, image, &opaque)) {
            SDL_DestroyTexture(texture);
            return false;
        }
        // Indices may arrive with gaps: index 5 with three entries grows both lists to six, and
        // the skipped ones stay null.
        if (textures_.size() <= index) {
            textures_.resize(index + 1, nullptr);
            opaque_.resize(index + 1, false);
        }
        textures_[index] = texture;
        opaque_[index] = opaque;
        return true;
    }

    bool updateTexture(std::uint32_t index, const Image& image, bool sizeChanged) override {
        if (sizeChanged) {
            // The old texture is remembered because createTexture overwrites its entry, and
            // destroyed only once the new one exists. If that fails, the old picture stays
            // drawable.
            SDL_Texture* old = textures_[index];
            if (!createTexture(index, image)) return false;
            SDL_DestroyTexture(old);
            return true;
        }
        bool opaque = false;
        if (!fill(textures_[index], image, &opaque)) return false;
        // Changed only after the upload succeeds, so the flag goes on describing the pixels the
        // texture holds.
        opaque_[index] = opaque;
        return true;
    }

    void destroyTexture(std::uint32_t index) override {
        SDL_DestroyTexture(textures_[index]);
        // The opaque_ entry is left as it is; createTexture sets it again when the index is
        // reused.
        textures_[index] = nullptr;
    }

    void drawQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) override {
        SDL_Texture* texture = textures_[index];
        // Colour and alpha modulation are stored in the texture and outlast the draw, so they are
        // set every time, or one sprite's tint would carry over to the next with the same picture.
        SDL_SetTextureColorMod(texture, channel(draw.tint.r), channel(draw.tint.g), channel(draw.tint.b));
        SDL_SetTextureAlphaMod(texture, channel(draw.tint.a));
        // An opaque picture drawn opaque is copied rather than blended: the whole-screen pitch costs a third.
        const bool blend = !opaque_[index] || channel(draw.tint.a) < 255;
        // The tint is compared after rounding to a byte: an alpha of 0.999 becomes 255 and may be
        // copied, while 0.99 becomes 252 and blends.
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const SDL_Rect src{source.x, source.y, source.w, source.h};
        const SDL_FRect dst{draw.centre.x - draw.size.x * 0.5f, draw.centre.y - draw.size.y * 0.5f,
                            draw.size.x, draw.size.y};
        // With no turn and no mirroring the plain copy gives the same result. Otherwise the null
        // centre makes SDL turn the quad about the middle of dst, which is draw.centre.
        if (draw.angle == 0 && !draw.flipX) {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        } else {
            // SDL turns clockwise on screen; our angles turn counter-clockwise.
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, -draw.angle, nullptr,
                              draw.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
    }

    // Covers with the colour's alpha through the renderer's own blend mode, which beginFrame sets
    // to blending; the textures' modes do not affect it.
    void drawRect(const PixelRect& rect, Color color) override {
        SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b),
                               channel(color.a));
        const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderFillRectF(renderer_, &r);
    }

  private:
    // Copies the image's pixels into the texture, in the texture's format, and tells whether it is opaque.
    bool fill(SDL_Texture* texture, const Image& image, bool* opaque) {
        const void* pixels = image.rgba.data();
        if (textureFormat_ != SDL_PIXELFORMAT_RGBA32) {
            // Same size as the source, as both formats take four bytes a pixel. The buffer is kept
            // between uploads, and pixels points into it only until the next conversion.
            converted_.resize(image.rgba.size());
            if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                  image.width * 4, textureFormat_, converted_.data(), image.width * 4) != 0) {
                logError(std::string("texture pixels not converted: ") + SDL_GetError());
                return false;
            }
            pixels = converted_.data();
        }
        *opaque = true;
        // Looks at the image's own RGBA bytes, where alpha sits at 3, 7, 11 and so on; in the
        // converted pixels its place depends on the format. The scan stops at the first value
        // below 255.
        for (std::size_t i = 3; i < image.rgba.size() && *opaque; i += 4) *opaque = image.rgba[i] == 255;
        if (SDL_UpdateTexture(texture, nullptr, pixels, image.width * 4) != 0) {
            logError(std::string("texture pixels not copied: ") + SDL_GetError());
            return false;
        }
        return true;
    }

    void readFrame() {
        Image frame(pixelWidth(), pixelHeight());
        if (frame.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                  frame.rgba.data(), frame.width * 4) != 0) {
            if (!readFailureLogged_) logError(std::string("frame capture failed: ") + SDL_GetError());
            // Capture is tried at each present while frames are kept, so without this flag a
            // lasting failure would log every frame.
            readFailureLogged_ = true;
            // Cleared so that an older picture is not taken for the current frame.
            lastFrame_ = {};
            return;
        }
        // The target's alpha is a by-product of blending, while the screen shows the frame as
        // solid.
        for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
        lastFrame_ = std::move(frame);
    }

    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
    std::vector<bool> opaque_;  // by texture index: every pixel's alpha is 255
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
    std::vector<std::uint8_t> converted_;  // scratch for converting uploads
    std::string name_;
    bool vsync_ = false;
    bool readFailureLogged_ = false;
};

// Owns the window, its renderer and one start of SDL's video subsystem, which openWindow made.
class SdlWindow final : public Window {
  public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool vsync, bool fullscreen)
        : window_(window), renderer_(std::make_unique<SdlRenderer>(renderer, vsync)) {
        fullscreen_ = fullscreen;
    }
    ~SdlWindow() override {
        // Reset by hand because members are destroyed only after this body, when the window the
        // renderer draws to would already be gone.
        renderer_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Renderer& renderer() override { return *renderer_; }

    void pollEvents(const EventHandler& handler) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) closeRequested_ = true;
            // SDL sends this for resizes by the user and by the program alike. Refreshing before
            // the handler runs lets it see the new pixel size.
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                renderer_->refreshOutputSize();
            }
            if (handler) handler(event);
        }
    }

    void setIcon(const Image& icon) override {
        if (icon.empty()) return;
        // The surface borrows the icon's pixels without copying or changing them.
        // SDL_SetWindowIcon makes its own copy, so the surface can be freed straight away.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32, icon.width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    void toggleFullscreen() override {
        const Uint32 flags = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(window_, flags) != 0) {
            logError(std::string("full screen could not be ") + (fullscreen_ ? "left: " : "entered: ") +
                     SDL_GetError());
            return;
        }
        // Flipped only after SDL agrees, so a failed switch is tried in the same direction next
        // time.
        fullscreen_ = !fullscreen_;
        renderer_->refreshOutputSize();
    }

    void setSize(int width, int height) override {
        if (width <= 0 || height <= 0 || fullscreen_) return;
        SDL_SetWindowSize(window_, width, height);
        renderer_->refreshOutputSize();
    }

    // Scales window points to output pixels: in a window 540 points wide with 1080 pixels, x = 100
    // becomes 200. A window without a size returns the point unchanged, avoiding a division by
    // zero.
    Vec2 pointToPixel(Vec2 point) const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return point;
        return {point.x * static_cast<float>(renderer_->pixelWidth()) / static_cast<float>(w),
                point.y * static_cast<float>(renderer_->pixelHeight()) / static_cast<float>(h)};
    }

    bool isHeadless() const override { return false; }

  private:
    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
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
            return renderer;
        }
        logInfo(std::string("no GPU renderer (") + SDL_GetError() + "); drawing in software");
    }
    // Asked for without the vsync flag, which this renderer cannot honour. Null is passed on for
    // openWindow to report.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Each failure is logged, undoes the steps already taken in reverse order and returns null.
std::unique_ptr<Window> openWindow(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError(std::string("no window: SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    const bool offscreen = isOffscreenDriver();

    int width = settings.width, height = settings.height;
    // One missing side discards both: 800 x 0 is fitted to the display just like 0 x 0.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        // The usable area leaves out task bars and docks; the full display is second choice, and
        // 1080 x 1920 serves when neither is known.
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
    // From here SdlWindow's destructor releases the renderer, the window and the video subsystem.
    // The vsync setting is only the wish; SdlRenderer checks it against what the driver granted.
    return std::make_unique<SdlWindow>(window, renderer, settings.vsync, settings.fullscreen);
}

}  // namespace korvalo
