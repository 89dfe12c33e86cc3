// The software renderer's own blits against SDL's: what the back end blends itself (to be faster) must come out
// byte for byte as SDL's software blit would have drawn it, or a frame would change with the path it took.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessWindow.h"
#include "platform/backend/sdl/SoftwareRows.h"
#include "platform/draw/Window.h"

using namespace korvalo;

namespace {

// Lets a unique_ptr own a surface, so each case of the blit test frees its three surfaces at the
// end of its loop pass. Raw pixel pointers taken from a surface are good only as long as its owner
// lives.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Fills the pixels as one run of width * height values, which holds because a row of 32-bit pixels
// needs no padding. The tests index rows as y * width on the same ground. All four bytes are
// random, so alpha and colour are unrelated.
Surface randomSurface(int width, int height, Uint32 format, std::mt19937& random) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int i = 0; i < width * height; ++i) p[i] = static_cast<std::uint32_t>(random());
    return s;
}

// Each case draws the same source over the same background twice, once through SDL_BlitSurface and
// once row by row through software_rows, and then compares whole 32-bit pixels. Widths such as 1,
// 3, 21 and 131 are no multiples of four, so code that works on groups of pixels must also get the
// end of a row right.
TEST(SoftwareBlitTest, OurRowsMatchSdlsOwnBlitByteForByte) {
    const struct {
        const char* what;
        std::uint8_t r, g, b, a;
        Uint32 target;
        int width;
        bool opaqueSource = false;  // every alpha 255, so SDL copies where it is untinted
    } cases[] = {
        {"an untinted sprite", 255, 255, 255, 255, SDL_PIXELFORMAT_RGB888, 131},
        {"an untinted sprite onto a target with alpha", 255, 255, 255, 255, SDL_PIXELFORMAT_ARGB8888, 64},
        {"untinted, three pixels wide", 255, 255, 255, 255, SDL_PIXELFORMAT_RGB888, 3},
        {"an opaque backdrop copied", 255, 255, 255, 255, SDL_PIXELFORMAT_RGB888, 97, true},
        {"an opaque backdrop copied onto alpha", 255, 255, 255, 255, SDL_PIXELFORMAT_ARGB8888, 40, true},
        {"an opaque picture tinted", 120, 200, 255, 255, SDL_PIXELFORMAT_RGB888, 21, true},
        {"a button's orange face", 255, 196, 70, 255, SDL_PIXELFORMAT_RGB888, 660},
        {"a tinted, half faded picture", 120, 255, 140, 128, SDL_PIXELFORMAT_RGB888, 67},
        {"faded only", 255, 255, 255, 90, SDL_PIXELFORMAT_RGB888, 33},
        {"onto a target with alpha", 200, 10, 255, 200, SDL_PIXELFORMAT_ARGB8888, 12},
        {"one pixel wide", 255, 176, 41, 255, SDL_PIXELFORMAT_RGB888, 1},
        {"black tint, fully faded", 0, 0, 0, 0, SDL_PIXELFORMAT_ARGB8888, 5},
    };
    // The seed is fixed and the standard defines this generator's output, so a failure can be
    // repeated exactly. All cases draw from the one generator, so adding or moving a case changes
    // the pixels of those after it.
    std::mt19937 random(11);
    for (const auto& c : cases) {
        constexpr int kHeight = 9;
        Surface source = randomSurface(c.width, kHeight, SDL_PIXELFORMAT_ARGB8888, random);
        // Alpha at both ends too, where rounding goes wrong first.
        auto* texels = static_cast<std::uint32_t*>(source->pixels);
        texels[0] |= 0xff000000u;
        if (c.width * kHeight > 1) texels[1] &= 0x00ffffffu;
        // Runs of four all clear and all opaque, which the untinted blend skips or copies whole.
        for (int i = 8; i < 16 && i < c.width * kHeight; ++i) texels[i] = i < 12 ? texels[i] & 0x00ffffffu : texels[i] | 0xff000000u;
        if (c.opaqueSource)
            for (int i = 0; i < c.width * kHeight; ++i) texels[i] |= 0xff000000u;
        Surface sdl = randomSurface(c.width, kHeight, c.target, random);
        // The top byte of this format carries no channel, yet the comparison below covers all 32
        // bits. It starts at zero so that random bits there do not take part.
        if (c.target == SDL_PIXELFORMAT_RGB888)
            for (int i = 0; i < c.width * kHeight; ++i) static_cast<std::uint32_t*>(sdl->pixels)[i] &= 0x00ffffffu;
        Surface ours(SDL_CreateRGBSurfaceWithFormat(0, c.width, kHeight, 32, c.target));
        // Both targets must begin with the same background, since a blend mixes it into the
        // result. Any difference at the end then comes from the drawing.
        std::memcpy(ours->pixels, sdl->pixels, static_cast<std::size_t>(c.width) * kHeight * 4);

        // As the renderer sets it: an opaque picture drawn opaque is copied.
        SDL_SetSurfaceBlendMode(source.get(), c.opaqueSource && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(source.get(), c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(source.get(), c.a);
        ASSERT_EQ(SDL_BlitSurface(source.get(), nullptr, sdl.get(), nullptr), 0) << c.what << ": " << SDL_GetError();
        // Packed as alpha, red, green, blue from the top byte down. The orange face (255, 196, 70,
        // 255) gives 0xffffc446, and no tint at all gives 0xffffffff, the value tested below. The
        // casts come before the shifts because 255 << 24 does not fit a signed int.
        const std::uint32_t tint = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                                   static_cast<std::uint32_t>(c.g) << 8 | c.b;
        const bool targetAlpha = c.target == SDL_PIXELFORMAT_ARGB8888;
        for (int y = 0; y < kHeight; ++y) {
            std::uint32_t* row = static_cast<std::uint32_t*>(ours->pixels) + y * c.width;
            const std::uint32_t* in = texels + y * c.width;
            // The tint is tested first, so an opaque picture with a tint goes through
            // blendTinted() and not copy(). Only an untinted one is copied, and an untinted one
            // with varying alpha is blended.
            if (tint != 0xffffffffu) software_rows::blendTinted(row, in, c.width, tint, targetAlpha);
            else if (c.opaqueSource) software_rows::copy(row, in, c.width, targetAlpha);
            else software_rows::blend(row, in, c.width);
        }

        // Counts the differences and keeps the first, so a broken blend gives one message instead
        // of thousands. The index runs over the whole picture: at width 131, pixel 140 is row 1,
        // column 9.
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

// What an upload tells of how far in a picture is opaque, against the plain definition: one more than the
// furthest in, from its nearest edge, that a clear pixel lies, or -1 past a quarter of the shorter side.
TEST(SoftwareBlitTest, AnUploadFindsHowFarInThePictureIsOpaque) {
    auto window = openHeadlessWindow();
    Renderer& renderer = window->renderer();
    // Takes the distance to the nearest edge plus one for each pixel that is not opaque, and keeps
    // the largest. In a 120 by 120 picture a clear pixel at (29, 60) gives 30, which equals the
    // limit 120 / 4 and stands; at (30, 60) it gives 31 and the answer is -1. With no such pixel
    // the result is 0.
    const auto reference = [](const Image& image) {
        int inset = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixel(x, y)[3] != 255)
                    inset = std::max(inset, std::min({x, y, image.width - 1 - x, image.height - 1 - y}) + 1);
        return inset > std::min(image.width, image.height) / 4 ? -1 : inset;
    };
    // Draws a card whose corners are clear outside the radius and half clear in a ring one pixel
    // wide inside it. With radius 40 the ring reaches the pixel (12, 12), as 28 * 28 * 2 is more
    // than 39 * 39, so the expected inset is 13. Radius 0 leaves every pixel opaque.
    const auto card = [](int w, int h, int radius) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // How far the pixel lies beyond the centre of the nearest corner's circle, to the
                // left or the right. Between the two centres it is 0, so straight edges are never
                // cut.
                const int dx = std::max({radius - x, x - (w - 1 - radius), 0});
                const int dy = std::max({radius - y, y - (h - 1 - radius), 0});
                std::uint8_t* p = image.pixel(x, y);
                p[0] = 200, p[1] = 210, p[2] = 220;
                p[3] = dx * dx + dy * dy > radius * radius ? 0 : dx * dx + dy * dy > (radius - 1) * (radius - 1) ? 128 : 255;
            }
        return image;
    };
    // The image is taken by value, so the card passed in is not changed. Alpha 254 is the hardest
    // case: one step short of 255 already counts as not opaque.
    const auto withClear = [](Image image, int x, int y) {
        image.pixel(x, y)[3] = 254;
        return image;
    };
    // The single pixels sit on different sides of the picture, because a search that scans rows
    // from both ends may miss one side. On the 301 wide card, x = 262 is 38 from the right edge,
    // so the inset is 39, within the limit of 50.
    const struct {
        const char* what;
        Image image;
    } cases[] = {
        {"a card with rounded corners", card(900, 1200, 40)},
        {"an odd-sized card", card(265, 111, 17)},
        {"opaque all over", card(64, 48, 0)},
        {"a clear pixel in the middle", withClear(card(300, 200, 10), 150, 100)},
        {"a clear pixel off the middle of a row", withClear(card(300, 200, 10), 37, 60)},
        {"one on the right of a row", withClear(card(301, 200, 10), 262, 60)},
        {"one beside the middle", withClear(card(301, 200, 10), 151, 99)},
        {"a clear pixel just past a quarter in", withClear(card(120, 120, 0), 30, 60)},
        {"a clear pixel at a quarter in", withClear(card(120, 120, 0), 29, 60)},
        {"one pixel wide", card(1, 9, 0)},
    };
    for (const auto& c : cases) {
        // Each texture is checked and freed before the next upload, so an answer cannot come from
        // a picture uploaded earlier in the loop.
        const TextureId texture = renderer.upload(c.image);
        ASSERT_TRUE(renderer.isValid(texture)) << c.what;
        EXPECT_EQ(renderer.opaqueInset(texture), reference(c.image)) << c.what;
        renderer.free(texture);
    }
}

}  // namespace
