#pragma once
// SDL's renderer behind the game's Renderer: the window's (GPU or software) and the software renderer that
// draws headless frames into memory.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
        refreshOutputSize();
    }
    ~SdlRenderer() override {
        freeAllTextures();
        SDL_DestroyRenderer(renderer_);
    }

    // Draws from now on with another SDL renderer (a headless window's new frame surface): every texture
    // is freed first, so their ids go stale and are made again when next drawn.
    void retarget(SDL_Renderer* renderer) {
        freeAllTextures();
        SDL_DestroyRenderer(renderer_);
        renderer_ = renderer;
        refreshOutputSize();
    }

    void refreshOutputSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) setOutputSize(w, h);
    }

    void beginFrame(Color clear) override {
        refreshOutputSize();
        resetDrawCount();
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
        SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), 255);
        if (bars) {
            SDL_RenderFillRect(renderer_, &rect);
        } else {
            SDL_RenderClear(renderer_);
        }
        SDL_RenderSetClipRect(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    void applyClip(const PixelRect& clip) override {
        const SDL_Rect rect{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.w),
                            static_cast<int>(clip.h)};
        SDL_RenderSetClipRect(renderer_, &rect);
    }

    void present() override {
        if (keepLastFrame_) readFrame();
        SDL_RenderPresent(renderer_);
    }

    bool hasVsync() const override { return vsync_; }
    const char* name() const override { return name_.c_str(); }

  protected:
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
            SDL_Texture* old = textures_[index];
            if (!createTexture(index, image)) return false;
            SDL_DestroyTexture(old);
            return true;
        }
        bool opaque = false;
        if (!fill(textures_[index], image, &opaque)) return false;
        opaque_[index] = opaque;
        return true;
    }

    void destroyTexture(std::uint32_t index) override {
        SDL_DestroyTexture(textures_[index]);
        textures_[index] = nullptr;
    }

    void drawQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) override {
        SDL_Texture* texture = textures_[index];
        SDL_SetTextureColorMod(texture, channel(draw.tint.r), channel(draw.tint.g), channel(draw.tint.b));
        SDL_SetTextureAlphaMod(texture, channel(draw.tint.a));
        // An opaque picture drawn opaque is copied rather than blended: the whole-screen pitch costs a third.
        const bool blend = !opaque_[index] || channel(draw.tint.a) < 255;
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const SDL_Rect src{source.x, source.y, source.w, source.h};
        const SDL_FRect dst{draw.centre.x - draw.size.x * 0.5f, draw.centre.y - draw.size.y * 0.5f,
                            draw.size.x, draw.size.y};
        if (draw.angle == 0 && !draw.flipX) {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        } else {
            // SDL turns clockwise on screen; our angles turn counter-clockwise.
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, -draw.angle, nullptr,
                              draw.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
    }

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
            converted_.resize(image.rgba.size());
            if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                  image.width * 4, textureFormat_, converted_.data(), image.width * 4) != 0) {
                logError(std::string("texture pixels not converted: ") + SDL_GetError());
                return false;
            }
            pixels = converted_.data();
        }
        *opaque = true;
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
            readFailureLogged_ = true;
            lastFrame_ = {};
            return;
        }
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

}  // namespace korvalo
