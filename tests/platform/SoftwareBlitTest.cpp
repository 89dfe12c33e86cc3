// The software renderer's own blits against SDL's: what the back end blends itself (to be faster) must come out
// byte for byte as SDL's software blit would have drawn it, or a frame would change with the path it took.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlRenderer.h"

using namespace korvalo;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface randomSurface(int width, int height, Uint32 format, std::mt19937& random) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int i = 0; i < width * height; ++i) p[i] = static_cast<std::uint32_t>(random());
    return s;
}

TEST(SoftwareBlitTest, ATintedBlendMatchesSdlsOwnBlitByteForByte) {
    const struct {
        const char* what;
        std::uint8_t r, g, b, a;
        Uint32 target;
        int width;
    } cases[] = {
        {"a button's orange face", 255, 196, 70, 255, SDL_PIXELFORMAT_RGB888, 660},
        {"a tinted, half faded picture", 120, 255, 140, 128, SDL_PIXELFORMAT_RGB888, 67},
        {"faded only", 255, 255, 255, 90, SDL_PIXELFORMAT_RGB888, 33},
        {"onto a target with alpha", 200, 10, 255, 200, SDL_PIXELFORMAT_ARGB8888, 12},
        {"one pixel wide", 255, 176, 41, 255, SDL_PIXELFORMAT_RGB888, 1},
        {"black tint, fully faded", 0, 0, 0, 0, SDL_PIXELFORMAT_ARGB8888, 5},
    };
    std::mt19937 random(11);
    for (const auto& c : cases) {
        constexpr int kHeight = 9;
        Surface source = randomSurface(c.width, kHeight, SDL_PIXELFORMAT_ARGB8888, random);
        // Alpha at both ends too, where rounding goes wrong first.
        auto* texels = static_cast<std::uint32_t*>(source->pixels);
        texels[0] |= 0xff000000u;
        if (c.width * kHeight > 1) texels[1] &= 0x00ffffffu;
        Surface sdl = randomSurface(c.width, kHeight, c.target, random);
        if (c.target == SDL_PIXELFORMAT_RGB888)
            for (int i = 0; i < c.width * kHeight; ++i) static_cast<std::uint32_t*>(sdl->pixels)[i] &= 0x00ffffffu;
        Surface ours(SDL_CreateRGBSurfaceWithFormat(0, c.width, kHeight, 32, c.target));
        std::memcpy(ours->pixels, sdl->pixels, static_cast<std::size_t>(c.width) * kHeight * 4);

        SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(source.get(), c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(source.get(), c.a);
        ASSERT_EQ(SDL_BlitSurface(source.get(), nullptr, sdl.get(), nullptr), 0) << c.what << ": " << SDL_GetError();
        const std::uint32_t tint = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                                   static_cast<std::uint32_t>(c.g) << 8 | c.b;
        for (int y = 0; y < kHeight; ++y)
            SdlRenderer::blendTintedRow(static_cast<std::uint32_t*>(ours->pixels) + y * c.width,
                                        texels + y * c.width, c.width, tint, c.target == SDL_PIXELFORMAT_ARGB8888);

        int differing = 0, first = -1;
        for (int i = 0; i < c.width * kHeight; ++i)
            if (static_cast<std::uint32_t*>(sdl->pixels)[i] != static_cast<std::uint32_t*>(ours->pixels)[i]) {
                if (first < 0) first = i;
                ++differing;
            }
        EXPECT_EQ(differing, 0) << c.what << ": first at pixel " << first << ", SDL 0x" << std::hex
                                << (first < 0 ? 0 : static_cast<std::uint32_t*>(sdl->pixels)[first]) << ", ours 0x"
                                << (first < 0 ? 0 : static_cast<std::uint32_t*>(ours->pixels)[first]);
    }
}

}  // namespace
