#pragma once
// SDL's renderer behind the game's Renderer: the window's (GPU or software) and the software renderer that
// draws headless frames into memory.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend/sdl/SoftwareRows.h"
#include "platform/core/Log.h"
#include "platform/draw/Renderer.h"

namespace korvalo {

inline std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Takes the SDL renderer over: it is destroyed with this object.
class SdlRenderer final : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, bool vsync) : renderer_(renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        name_ = info.name ? info.name : "unknown";
        // Textures in the renderer's first format blit without converting each pixel (the software renderer's
        // fast path for blending onto the window), so images are converted once when uploaded instead.
        if (info.num_texture_formats > 0 && SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
            !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0])) {
            textureFormat_ = info.texture_formats[0];
        }
        // The software renderer accepts the vsync flag but cannot wait for a refresh.
        vsync_ = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                 name_ != "software";
        // Pictures are rasterised at the size they are shown, so sampling matters only for turned or
        // stretched quads. The software renderer's smooth turning costs 35 microseconds a sprite (200 turned
        // sprites: 10.7 ms a frame instead of 3.8), so it samples the nearest texel; GPUs filter for free.
        if (name_ == "software") scaleMode_ = SDL_ScaleModeNearest;
        turnsInSoftware_ = name_ == "software";
        ownsPixels_ = turnsInSoftware_ && textureFormat_ == SDL_PIXELFORMAT_ARGB8888;
        // SDL's software renderer on a window draws straight into the window's surface; one on a surface of its
        // own (headless) is told where that is by setSoftwareTarget().
        if (SDL_Window* window = turnsInSoftware_ ? SDL_RenderGetWindow(renderer_) : nullptr)
            softwareTarget_ = [window] { return SDL_GetWindowSurface(window); };
        refreshOutputSize();
    }
    ~SdlRenderer() override {
        forgetTurned(0);
        freeAllTextures();
        SDL_DestroyRenderer(renderer_);
    }

    // Draws from now on with another SDL renderer, which `make` creates once the old one is gone (a window
    // allows one renderer at a time; a headless window's new frame surface needs its own). Every texture is
    // freed first, so their ids go stale and are made again when next drawn. False when `make` fails: SDL
    // then refuses every call on the missing renderer, and nothing is drawn.
    template <class Make>
    bool retarget(Make make) {
        clearPending_ = false;
        forgetTurned(0);
        freeAllTextures();
        SDL_DestroyRenderer(renderer_);
        renderer_ = make();
        if (renderer_) refreshOutputSize();
        return renderer_ != nullptr;
    }

    void refreshOutputSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) setOutputSize(w, h);
    }

    void beginFrame(Color clear) override {
        noteClear(clear);
        refreshOutputSize();
        resetDrawCount();
        pruneTurned();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        const PixelRect& view = viewport();
        const SDL_Rect rect{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w),
                            static_cast<int>(view.h)};
        const bool bars = rect.w < pixelWidth() || rect.h < pixelHeight();
        if (bars) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        // The view is filled with the clear colour by the frame's first draw (see fillPendingClear).
        clearPending_ = true;
        clearColor_ = {channel(clear.r), channel(clear.g), channel(clear.b), 255};
        clearRect_ = rect;
        SDL_RenderSetClipRect(renderer_, &rect);
        clip_ = rect;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    void applyClip(const PixelRect& clip) override {
        const SDL_Rect rect{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.w),
                            static_cast<int>(clip.h)};
        SDL_RenderSetClipRect(renderer_, &rect);
        clip_ = rect;
    }

    // The surface the software renderer draws into, where the back end can reach it: translucent rectangles
    // are then blended here, five times faster than SDL's own blending of a filled rectangle (a dialogue's
    // dimmed bands: 1.5 ms a frame at 1080 x 1920). Empty: SDL blends them.
    void setSoftwareTarget(std::function<SDL_Surface*()> target) { softwareTarget_ = std::move(target); }

    void present() override {
        fillPendingClear();
        lastFrameKept_ = keepLastFrame_ && readFrame();
        SDL_RenderPresent(renderer_);
        ++framesPresented_;
    }
    std::uint64_t framesPresented() const { return framesPresented_; }

    bool hasVsync() const override { return vsync_; }
    const char* name() const override { return name_.c_str(); }

  protected:
    bool createTexture(std::uint32_t index, const Image& image) override {
        if (ownsPixels_) return createTextureFrom(index, Image(image));
        // The software renderer's streaming textures are lockable at no cost: an upload is converted straight
        // into the texture's own pixels.
        SDL_Texture* texture = SDL_CreateTexture(renderer_, textureFormat_,
                                                 turnsInSoftware_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                                 image.width, image.height);
        if (!texture) {
            logError("texture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels not made: " + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(texture, scaleMode_);
        bool opaque = false;
        if (!fill(texture, image, &opaque, index)) {
            SDL_DestroyTexture(texture);
            return false;
        }
        reserveSlot(index);
        textures_[index] = texture;
        opaque_[index] = opaque;
        opaqueInset_[index] = opaque ? 0 : opaqueInsetOf(image);
        return true;
    }

    // In software a texture is the picture's own memory, turned into ARGB8888 where it lies: a picture read or
    // rasterised on a worker comes with its memory already touched there, so making its texture costs no page
    // faults (8 MiB of new memory took 5 to 8 ms here; a card of 900 x 1200 became a texture in 4 ms, now in 1.3
    // to 1.7).
    // SDL gets a texture of the pixels only for the quads it draws itself (see sdlTexture).
    bool createTextureFrom(std::uint32_t index, Image&& image) override {
        if (!ownsPixels_) return createTexture(index, image);
        reserveSlot(index);
        forgetSource(index);
        Owned& owned = owned_[index];
        if (owned.texture) SDL_DestroyTexture(owned.texture);
        owned = {};
        bool opaque = true;
        for (int y = 0; y < image.height; ++y) {
            std::uint8_t* row = image.pixel(0, y);
            opaque &= software_rows::fromRgba(reinterpret_cast<std::uint32_t*>(row), row, image.width);
        }
        // The inset is read off the alpha bytes, which lie where they lay.
        opaque_[index] = opaque;
        opaqueInset_[index] = opaque ? 0 : opaqueInsetOf(image);
        owned.width = image.width;
        owned.height = image.height;
        owned.bytes = std::move(image.rgba);
        return true;
    }

    bool updateTexture(std::uint32_t index, const Image& image, bool sizeChanged) override {
        if (ownsPixels_) return createTextureFrom(index, Image(image));
        if (sizeChanged) {
            SDL_Texture* old = textures_[index];
            if (!createTexture(index, image)) return false;
            SDL_DestroyTexture(old);
            return true;
        }
        bool opaque = false;
        if (!fill(textures_[index], image, &opaque, index)) return false;
        opaque_[index] = opaque;
        opaqueInset_[index] = opaque ? 0 : opaqueInsetOf(image);
        return true;
    }

    int opaqueInsetOf(std::uint32_t index) const override {
        return index < opaqueInset_.size() ? opaqueInset_[index] : -1;
    }

    void destroyTexture(std::uint32_t index) override {
        forgetTurned(index);
        if (index < sources_.size()) sources_[index] = {};
        if (index < owned_.size()) {
            if (owned_[index].texture) SDL_DestroyTexture(owned_[index].texture);
            owned_[index] = {};
        }
        if (textures_[index]) SDL_DestroyTexture(textures_[index]);
        textures_[index] = nullptr;
    }

    // The SDL texture a quad that SDL draws itself takes: in software, made of the texture's own pixels when first
    // needed (a picture drawn a fraction of a pixel smaller than its size, added light), and kept with them.
    SDL_Texture* sdlTexture(std::uint32_t index) {
        if (!ownsPixels_) return textures_[index];
        Owned& owned = owned_[index];
        if (owned.texture || owned.bytes.empty()) return owned.texture;
        owned.texture =
            SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, owned.width, owned.height);
        if (!owned.texture) {
            logError("texture of " + std::to_string(owned.width) + " x " + std::to_string(owned.height) +
                     " pixels not made: " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(owned.texture, scaleMode_);
        SDL_UpdateTexture(owned.texture, nullptr, owned.bytes.data(), owned.width * 4);
        return owned.texture;
    }

    void drawQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) override {
        if (clearPending_) fillPendingClear(opaqueCover(index, draw, source));
        const bool additive = draw.blend == BlendMode::Additive;
        const SDL_Rect src{source.x, source.y, source.w, source.h};
        const SDL_FRect dst{draw.centre.x - draw.size.x * 0.5f, draw.centre.y - draw.size.y * 0.5f,
                            draw.size.x, draw.size.y};
        const bool upright = draw.angle == 0 && !draw.flipX;
        if (upright && !additive && composeTexture(index, draw, source, dst)) return;  // a row at a time, here
        Turned* turned = upright ? nullptr : turnedCopy(index, draw, source);
        if (turned) {
            drawTurned(*turned, draw);
            return;
        }
        SDL_Texture* texture = sdlTexture(index);
        if (!texture) return;
        SDL_SetTextureColorMod(texture, channel(draw.tint.r), channel(draw.tint.g), channel(draw.tint.b));
        SDL_SetTextureAlphaMod(texture, channel(draw.tint.a));
        // An opaque picture drawn opaque is copied rather than blended: the whole-screen pitch costs a third.
        const bool blend = !opaque_[index] || channel(draw.tint.a) < 255;
        SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (upright) {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        } else {
            // SDL turns clockwise on screen; our angles turn counter-clockwise.
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, -draw.angle, nullptr,
                              draw.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
    }

    // The software renderer's surface, copied whole (a frozen pitch: 8 MiB at 1080 x 1920, a fraction of a
    // millisecond against the milliseconds of drawing it).
    bool savePixels(std::vector<std::uint8_t>& pixels) override {
        fillPendingClear();
        return copySurface([&](std::uint8_t* row, std::size_t bytes, std::size_t at) {
            std::memcpy(pixels.data() + at, row, bytes);
        }, &pixels);
    }
    bool savesPixels() const override { return static_cast<bool>(softwareTarget_); }
    bool restorePixels(const std::vector<std::uint8_t>& pixels) override {
        // Every pixel comes back, the clear's too.
        const bool restored = copySurface([&](std::uint8_t* row, std::size_t bytes, std::size_t at) {
            std::memcpy(row, pixels.data() + at, bytes);
        }, nullptr, pixels.size());
        if (restored) clearPending_ = false;
        return restored;
    }

    void drawRect(const PixelRect& rect, Color color) override {
        fillPendingClear();
        const std::uint8_t alpha = channel(color.a);
        if (alpha > 0 && alpha < 255 && blendIntoTarget(rect, color, alpha)) return;
        SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b),
                               channel(color.a));
        const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderFillRectF(renderer_, &r);
    }

  private:
    // Room in the tables by texture index for that one.
    void reserveSlot(std::uint32_t index) {
        if (textures_.size() > index) return;
        textures_.resize(index + 1, nullptr);
        opaque_.resize(index + 1, false);
        opaqueInset_.resize(index + 1, -1);
        if (ownsPixels_) owned_.resize(index + 1);
    }

    static bool isOpaque(const Image& image) {
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            if (image.rgba[i] != 255) return false;
        return true;
    }

    // Copies the image's pixels into the texture, in the texture's format, and tells whether it is opaque.
    bool fill(SDL_Texture* texture, const Image& image, bool* opaque, std::uint32_t index) {
        // A software renderer in another format than ARGB8888 (whose textures are pixels of our own, see
        // createTextureFrom): straight into its streaming texture, with no scratch copy of the picture's size.
        *opaque = isOpaque(image);
        void* target = nullptr;
        int pitch = 0;
        if (turnsInSoftware_ && SDL_LockTexture(texture, nullptr, &target, &pitch) == 0) {
            const bool converted = SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32,
                                                     image.rgba.data(), image.width * 4, textureFormat_, target,
                                                     pitch) == 0;
            if (!converted) logError(std::string("texture pixels not converted: ") + SDL_GetError());
            forgetSource(index);
            SDL_UnlockTexture(texture);
            return converted;
        }
        const void* pixels = image.rgba.data();
        if (textureFormat_ != SDL_PIXELFORMAT_RGBA32) {
            converted_.resize(image.rgba.size());
            if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                  image.width * 4, textureFormat_, converted_.data(), image.width * 4) != 0) {
                logError(std::string("texture pixels not converted: ") + SDL_GetError());
                return false;
            }
            pixels = converted_.data();
        }
        forgetSource(index);
        const bool copied = SDL_UpdateTexture(texture, nullptr, pixels, image.width * 4) == 0;
        if (!copied) logError(std::string("texture pixels not copied: ") + SDL_GetError());
        // The scratch of a large picture is not kept for the next upload (a whole-screen picture's is 8 MiB at
        // 1080 x 1920); a text's or a sprite's is.
        if (converted_.capacity() > kKeptScratchBytes) converted_ = {};
        return copied;
    }

    // The frame's clear, put off until something draws: an opaque picture drawn first (the pitch, the menu's
    // sky) leaves only the view around it to fill, which spares a whole-screen fill where the pitch covers all of
    // it (0.2 ms at 1080 x 1920). `opaque`: the whole pixels that draw will cover, or null.
    void fillPendingClear(const SDL_Rect* opaque = nullptr) {
        if (!clearPending_) return;
        clearPending_ = false;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
        SDL_RenderSetClipRect(renderer_, &clearRect_);
        const SDL_Rect& v = clearRect_;
        SDL_Rect o{};
        if (opaque && SDL_IntersectRect(opaque, &v, &o)) {
            const SDL_Rect bands[] = {{v.x, v.y, v.w, o.y - v.y},
                                      {v.x, o.y + o.h, v.w, v.y + v.h - (o.y + o.h)},
                                      {v.x, o.y, o.x - v.x, o.h},
                                      {o.x + o.w, o.y, v.x + v.w - (o.x + o.w), o.h}};
            for (const SDL_Rect& band : bands)
                if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer_, &band);
        } else {
            SDL_RenderFillRect(renderer_, &v);
        }
        SDL_RenderSetClipRect(renderer_, &clip_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    // The whole pixels an opaque picture copied at its own size sets, inside the clip; null for any other draw.
    // What the moving menu leaves out under its options card counts as set too: the card sets it later.
    const SDL_Rect* opaqueCover(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) {
        if (draw.blend == BlendMode::Additive || !opaque_[index] || channel(draw.tint.a) < 255 || draw.angle != 0 ||
            draw.flipX)
            return nullptr;
        const float x = draw.centre.x - draw.size.x * 0.5f, y = draw.centre.y - draw.size.y * 0.5f;
        if (static_cast<int>(draw.size.x) != source.w || static_cast<int>(draw.size.y) != source.h) return nullptr;
        const SDL_Rect quad{static_cast<int>(x), static_cast<int>(y), source.w, source.h};
        return SDL_IntersectRect(&quad, &clip_, &cover_) ? &cover_ : nullptr;
    }

    bool readFrame() {
        // Into the last frame's own memory when the size is the same: a new 8 MiB image every frame cost more
        // in page faults than drawing the frame (a screenshot run reads every frame back).
        Image frame = std::move(lastFrame_);
        if (frame.width != pixelWidth() || frame.height != pixelHeight()) frame = Image(pixelWidth(), pixelHeight());
        if (frame.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                  frame.rgba.data(), frame.width * 4) != 0) {
            if (!readFailureLogged_) logError(std::string("frame capture failed: ") + SDL_GetError());
            readFailureLogged_ = true;
            lastFrame_ = {};
            return false;
        }
        for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
        lastFrame_ = std::move(frame);
        return true;
    }

    // The software renderer turns a quad by rotating a temporary surface on every draw (about 6 microseconds
    // for a 60-pixel sprite, 200 of them 1.2 ms a frame). Textures note where their pixels lie instead, and a
    // turned or mirrored draw of a size up to kMaxSourcePixels * 4 uses a copy turned once for its angle (in
    // half-degree steps) and size, drawn upright, which costs what an upright sprite costs. Copies not drawn for a
    // second are dropped.
    struct Source {
        int width = 0, height = 0;
        int stride = 0;                         // pixels from one row to the next
        const std::uint32_t* pixels = nullptr;  // the texture's own, in its format; null: not noted yet
        const std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    };
    struct Turned {
        std::vector<std::uint32_t> pixels;  // width x height, ARGB8888
        int width = 0, height = 0;
        std::uint32_t lastFrame = 0;
        SDL_Texture* texture = nullptr;  // made only when SDL must draw it (added light, a target out of reach)
    };
    // Texture index, half-degree step, mirrored, drawn size, source rectangle.
    using TurnKey = std::tuple<std::uint32_t, int, bool, int, int, int, int, int, int>;
    static constexpr int kMaxSourcePixels = 512 * 512;
    static constexpr std::uint32_t kTurnedLifetime = 60;  // frames
    static constexpr std::size_t kMaxTurned = 4096;

    // How far in from its edges a picture is opaque everywhere (a card with rounded corners: about a third of the
    // corner radius), or -1 when that inside is too small to be worth copying apart.
    static int opaqueInsetOf(const Image& image) {
        const int w = image.width, h = image.height, limit = std::min(w, h) / 4;
        int inset = 0;
        for (int y = 0; y < h; ++y) {
            // A pixel raises the inset only where it lies further in than the inset so far, on both axes: each
            // row is searched from its middle out for the clear pixel nearest the middle on either side.
            const int dy = std::min(y, h - 1 - y);
            if (dy < inset) continue;
            const std::uint8_t* row = image.pixel(0, y);
            const auto clear = [row](int x) { return row[4 * x + 3] != 255; };
            // Four pixels at a time while all four are opaque: the alpha byte is the last of each in RGBA and in
            // ARGB8888 alike.
            const auto opaque4 = [row](int x) {
                std::uint32_t p[4];
                std::memcpy(p, row + 4 * x, sizeof p);
                return ((p[0] & p[1] & p[2] & p[3]) >> 24) == 255;
            };
            int nearest = -1;  // its distance from the nearer side
            for (int x = (w - 1) / 2; x >= inset; --x) {
                while (x - 3 >= inset && opaque4(x - 3)) x -= 4;
                if (x >= inset && clear(x)) {
                    nearest = x;
                    break;
                }
            }
            for (int x = w / 2; x <= w - 1 - inset; ++x) {
                while (x + 3 <= w - 1 - inset && opaque4(x)) x += 4;
                if (x <= w - 1 - inset && clear(x)) {
                    nearest = std::max(nearest, w - 1 - x);
                    break;
                }
            }
            if (nearest < 0) continue;
            inset = std::max(inset, std::min(nearest, dy) + 1);
            if (inset > limit) return -1;
        }
        return inset;
    }

    // Calls copy(row, bytes, offset) for each row of the software target, what SDL has queued drawn first.
    // resize: sized to the frame first (saving); otherwise `expected` must be the frame's size (restoring).
    template <class Copy>
    bool copySurface(Copy copy, std::vector<std::uint8_t>* resize, std::size_t expected = 0) {
        SDL_Surface* surface = softwareTarget_ ? softwareTarget_() : nullptr;
        if (!surface || surface->format->BytesPerPixel != 4) return false;
        const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
        const std::size_t total = rowBytes * static_cast<std::size_t>(surface->h);
        if (resize) resize->resize(total);
        else if (expected != total) return false;
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        for (int y = 0; y < surface->h; ++y)
            copy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                 rowBytes, static_cast<std::size_t>(y) * rowBytes);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }

    bool blendIntoTarget(const PixelRect& rect, Color color, std::uint8_t alpha) {
        SDL_Surface* surface = softwareTarget_ ? softwareTarget_() : nullptr;
        if (!surface || surface->format->BytesPerPixel != 4) return false;
        // Whole pixels, as SDL fills them, inside the clip and the surface.
        const int x0 = std::max({static_cast<int>(std::lround(rect.x)), clip_.x, 0});
        const int y0 = std::max({static_cast<int>(std::lround(rect.y)), clip_.y, 0});
        const int x1 = std::min({static_cast<int>(std::lround(rect.x + rect.w)), clip_.x + clip_.w, surface->w});
        const int y1 = std::min({static_cast<int>(std::lround(rect.y + rect.h)), clip_.y + clip_.h, surface->h});
        if (x0 >= x1 || y0 >= y1) return true;
        // What SDL has queued goes onto the surface first, so the blend lands on top of it.
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        const std::uint32_t source = SDL_MapRGB(surface->format, channel(color.r), channel(color.g), channel(color.b));
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
            software_rows::blendFlat(row + x0, x1 - x0, source, alpha);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }

    // An upright, unmirrored quad at its own size (nearly every sprite, text, button and card), copied or blended
    // straight into the software target by software_rows, byte for byte as SDL's blit draws it. SDL blends such a
    // picture one pixel at a time, a tinted one slower still (a button of 660 x 175: 0.5 ms), and each of its
    // calls costs some microseconds of its own. False when it is not such a draw or the pixels are out of reach
    // (SDL draws it then).
    bool composeTexture(std::uint32_t index, const TextureDraw& draw, const TextureRect& source, const SDL_FRect& dst) {
        if (!turnsInSoftware_ || textureFormat_ != SDL_PIXELFORMAT_ARGB8888 || index >= textures_.size()) return false;
        const Source* from = sourceOf(index);
        if (!from) return false;
        // SDL's software renderer cuts the rectangle's corner and size to whole pixels towards zero, and copies
        // without scaling when the size then matches. A whole picture with an opaque inside (a card, a button's
        // face, a sign) within half a pixel of its own size sits on the nearest whole pixel instead, where such
        // pictures have always been drawn.
        int left = static_cast<int>(dst.x), top = static_cast<int>(dst.y);
        const bool whole = source.x == 0 && source.y == 0 && source.w == from->width && source.h == from->height;
        if (whole && opaqueInset_[index] > 0 && channel(draw.tint.a) == 255 && std::fabs(dst.w - source.w) <= 0.5f &&
            std::fabs(dst.h - source.h) <= 0.5f) {
            left = static_cast<int>(std::round(dst.x));
            top = static_cast<int>(std::round(dst.y));
        } else if (static_cast<int>(dst.w) != source.w || static_cast<int>(dst.h) != source.h) {
            return false;
        }
        return composeIntoTarget(from->row(source.y) + source.x, from->stride, left, top, source.w, source.h,
                                 draw.tint, opaque_[index]);
    }

    // Pixels (ARGB8888, `stride` apart from row to row) of w x h put with their corner at (left, top): tinted and
    // blended, or copied when opaque and untinted as SDL copies them. What lies wholly under the covered rectangle
    // is left out (the world under the menu's options card).
    bool composeIntoTarget(const std::uint32_t* pixels, int stride, int left, int top, int w, int h, Color tint,
                           bool opaque) {
        SDL_Surface* surface = softwareTarget_ ? softwareTarget_() : nullptr;
        if (!surface) return false;
        const Uint32 format = surface->format->format;
        if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
        const int x0 = std::max({left, clip_.x, 0});
        const int y0 = std::max({top, clip_.y, 0});
        const int x1 = std::min({left + w, clip_.x + clip_.w, surface->w});
        const int y1 = std::min({top + h, clip_.y + clip_.h, surface->h});
        if (x0 >= x1 || y0 >= y1) return true;
        // Whole pixels under the covered rectangle; none when nothing is covered.
        const PixelRect& c = covered();
        int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
        if (c.w > 0 && c.h > 0) {
            cx0 = std::max(x0, static_cast<int>(std::ceil(c.x)));
            cx1 = std::min(x1, static_cast<int>(std::floor(c.x + c.w)));
            cy0 = std::max(y0, static_cast<int>(std::ceil(c.y)));
            cy1 = std::min(y1, static_cast<int>(std::floor(c.y + c.h)));
            if (cx0 >= cx1 || cy0 >= cy1) cx0 = cx1 = cy0 = cy1 = 0;
            if (cx0 == x0 && cx1 == x1 && cy0 == y0 && cy1 == y1) return true;
        }
        const std::uint8_t r = channel(tint.r), g = channel(tint.g), b = channel(tint.b), a = channel(tint.a);
        // ARGB8888 lies in memory as blue, green, red, alpha.
        const std::uint32_t mod = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
                                  static_cast<std::uint32_t>(g) << 8 | b;
        const bool targetAlpha = format == SDL_PIXELFORMAT_ARGB8888;
        const auto span = [&](std::uint32_t* out, const std::uint32_t* in, int n) {
            if (mod != 0xffffffffu) software_rows::blendTinted(out, in, n, mod, targetAlpha);
            else if (opaque) software_rows::copy(out, in, n, targetAlpha);
            else software_rows::blend(out, in, n);
        };
        // What SDL has queued goes onto the surface first, so this lands on top of it.
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
            const std::uint32_t* in = pixels + static_cast<std::ptrdiff_t>(y - top) * stride - left;
            if (y >= cy0 && y < cy1) {
                if (cx0 > x0) span(row + x0, in + x0, cx0 - x0);
                if (x1 > cx1) span(row + cx1, in + cx1, x1 - cx1);
            } else {
                span(row + x0, in + x0, x1 - x0);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }

  private:
    // A new picture in the texture: its turned copies and the pixels they were turned from are out of date.
    void forgetSource(std::uint32_t index) {
        if (!turnsInSoftware_) return;
        forgetTurned(index);
        if (index < sources_.size()) sources_[index] = {};
    }

    // The pixels of a texture, noted the first time it is drawn here or turned: a software
    // texture's pixels lie in a surface of its own that stays where it is until the texture goes or is filled
    // anew, so they are read where they lie rather than copied (a copy of every turned sprite's pixels cost
    // as much memory again as the sprites themselves).
    const Source* sourceOf(std::uint32_t index) {
        if (sources_.size() <= index) sources_.resize(index + 1);
        Source& source = sources_[index];
        if (source.pixels) return &source;
        if (ownsPixels_) {
            const Owned& owned = owned_[index];
            if (owned.bytes.empty()) return nullptr;
            source = {owned.width, owned.height, owned.width, reinterpret_cast<const std::uint32_t*>(owned.bytes.data())};
            return &source;
        }
        SDL_Texture* texture = textures_[index];
        int w = 0, h = 0;
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0 ||
            SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
            return nullptr;
        SDL_UnlockTexture(texture);
        if (pitch % 4 != 0) return nullptr;
        source = {w, h, pitch / 4, static_cast<const std::uint32_t*>(pixels)};
        return &source;
    }

    Turned* turnedCopy(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) {
        if (!turnsInSoftware_ || index >= textures_.size()) return nullptr;
        const int width = static_cast<int>(std::lround(draw.size.x));
        const int height = static_cast<int>(std::lround(draw.size.y));
        if (width <= 0 || height <= 0 || static_cast<long>(width) * height > 4 * kMaxSourcePixels) return nullptr;
        int step = static_cast<int>(std::lround(draw.angle * 2)) % 720;
        if (step < 0) step += 720;
        const TurnKey key{index, step, draw.flipX, width, height, source.x, source.y, source.w, source.h};
        if (auto found = turned_.find(key); found != turned_.end()) {
            found->second.lastFrame = frame_;
            return &found->second;
        }
        if (turned_.size() >= kMaxTurned) forgetTurned(0);

        const Source* kept = sourceOf(index);
        if (!kept) return nullptr;
        const Source& from = *kept;
        const double a = step * 0.5 * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(a), sn = std::sin(a);
        const int boxW = static_cast<int>(std::ceil(std::fabs(width * cs) + std::fabs(height * sn) - 1e-6));
        const int boxH = static_cast<int>(std::ceil(std::fabs(width * sn) + std::fabs(height * cs) - 1e-6));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(boxW) * boxH, 0u);
        for (int y = 0; y < boxH; ++y) {
            const double dy = y + 0.5 - boxH * 0.5;
            // Only the columns where the quad can lie are looked at (a little more, for rounding); each is
            // still tested as below, so the copy is the same, without the empty corners of its box.
            double low = -1e9, high = 1e9;
            const auto within = [&](double k, double c, double extent) {
                // k * dx + c in [0, extent): dx between two bounds, or anywhere (or nowhere) when k is 0.
                if (std::fabs(k) < 1e-9) {
                    if (c < -1 || c > extent + 1) low = 1, high = 0;
                    return;
                }
                const double a = -c / k, b = (extent - c) / k;
                low = std::max(low, std::min(a, b));
                high = std::min(high, std::max(a, b));
            };
            within(cs, -dy * sn + width * 0.5, width);
            within(sn, dy * cs + height * 0.5, height);
            if (low > high) continue;
            const int first = std::max(0, static_cast<int>(std::floor(low + boxW * 0.5 - 0.5)) - 2);
            const int last = std::min(boxW - 1, static_cast<int>(std::ceil(high + boxW * 0.5 - 0.5)) + 2);
            for (int x = first; x <= last; ++x) {
                const double dx = x + 0.5 - boxW * 0.5;
                // Back from the screen to the quad: turned by the angle counter-clockwise on screen.
                double u = dx * cs - dy * sn + width * 0.5;
                const double v = dx * sn + dy * cs + height * 0.5;
                if (u < 0 || v < 0 || u >= width || v >= height) continue;
                if (draw.flipX) u = width - u;
                const int sx = source.x + std::min(source.w - 1, static_cast<int>(u * source.w / width));
                const int sy = source.y + std::min(source.h - 1, static_cast<int>(v * source.h / height));
                pixels[static_cast<std::size_t>(y) * boxW + x] = from.row(sy)[sx];
            }
        }
        return &turned_.emplace(key, Turned{std::move(pixels), boxW, boxH, frame_}).first->second;
    }

    void drawTurned(Turned& turned, const TextureDraw& draw) {
        const float w = static_cast<float>(turned.width), h = static_cast<float>(turned.height);
        const SDL_FRect dst{draw.centre.x - w * 0.5f, draw.centre.y - h * 0.5f, w, h};
        if (draw.blend != BlendMode::Additive &&
            composeIntoTarget(turned.pixels.data(), turned.width, static_cast<int>(dst.x), static_cast<int>(dst.y),
                              turned.width, turned.height, draw.tint, false))
            return;
        if (!turned.texture) {
            turned.texture = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, turned.width,
                                               turned.height);
            if (!turned.texture) return;
            SDL_SetTextureScaleMode(turned.texture, SDL_ScaleModeNearest);
            SDL_UpdateTexture(turned.texture, nullptr, turned.pixels.data(), turned.width * 4);
        }
        SDL_SetTextureBlendMode(turned.texture,
                                draw.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(turned.texture, channel(draw.tint.r), channel(draw.tint.g), channel(draw.tint.b));
        SDL_SetTextureAlphaMod(turned.texture, channel(draw.tint.a));
        SDL_RenderCopyF(renderer_, turned.texture, nullptr, &dst);
    }

    // Drops the turned copies of one texture (0: of every texture).
    void forgetTurned(std::uint32_t index) {
        for (auto it = turned_.begin(); it != turned_.end();) {
            if (index == 0 || std::get<0>(it->first) == index) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = turned_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void pruneTurned() {
        // Every frame, not once a second: a second's worth of stale copies freed in one frame made it the
        // slowest of the second.
        ++frame_;
        for (auto it = turned_.begin(); it != turned_.end();) {
            if (it->second.lastFrame + kTurnedLifetime < frame_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = turned_.erase(it);
            } else {
                ++it;
            }
        }
    }

    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;  // by texture index; in software, see owned_
    struct Owned {
        std::vector<std::uint8_t> bytes;  // width x height pixels, ARGB8888
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;  // made of them when SDL must draw it (see sdlTexture)
    };
    std::vector<Owned> owned_;  // by texture index, in software
    bool ownsPixels_ = false;   // software in ARGB8888: textures are pixels of our own
    std::vector<Source> sources_;  // by texture index
    std::map<TurnKey, Turned> turned_;
    std::uint32_t frame_ = 0;
    std::uint64_t framesPresented_ = 0;
    bool turnsInSoftware_ = false;
    std::function<SDL_Surface*()> softwareTarget_;
    SDL_Rect clip_{0, 0, 0, 0};
    bool clearPending_ = false;  // the view still waits for its clear
    SDL_Color clearColor_{0, 0, 0, 255};
    SDL_Rect clearRect_{0, 0, 0, 0};
    SDL_Rect cover_{0, 0, 0, 0};
    std::vector<bool> opaque_;       // by texture index: every pixel's alpha is 255
    std::vector<int> opaqueInset_;   // by texture index: see opaqueInsetOf
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
    static constexpr std::size_t kKeptScratchBytes = 256 * 1024;
    std::vector<std::uint8_t> converted_;  // scratch for converting uploads
    std::string name_;
    bool vsync_ = false;
    bool readFailureLogged_ = false;
};

}  // namespace korvalo
