#include "platform/backend/sdl/SoftwareRows.h"

#include <cstring>

namespace korvalo::software_rows {

namespace {

// x / 255 rounded down, exact for every product of two bytes.
template <class Lanes>
Lanes div255(Lanes x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The same bytes seen as another vector type.
template <class To, class From>
To bits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace

void blendFlat(std::uint32_t* row, int n, std::uint32_t colour, std::uint8_t alpha) {
    // Four pixels at a time: a whole-pitch tint of 1080 x 1920 costs about 0.6 ms this way, 3 ms one at a time.
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Lanes = std::uint16_t __attribute__((vector_size(32)));
    const std::uint32_t a = alpha + (alpha >> 7), keep = 256 - a;
    Lanes weighted;
    for (int i = 0; i < 16; ++i) weighted[i] = static_cast<std::uint16_t>(((colour >> (8 * (i % 4))) & 0xffu) * a);
    const auto keepLanes = static_cast<std::uint16_t>(keep);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        Bytes pixels;
        std::memcpy(&pixels, row + x, sizeof pixels);
        const Lanes blended = (__builtin_convertvector(pixels, Lanes) * keepLanes + weighted) >> 8;
        pixels = __builtin_convertvector(blended, Bytes);
        std::memcpy(row + x, &pixels, sizeof pixels);
    }
    const std::uint32_t colourLow = (colour & 0x00ff00ffu) * a, colourHigh = ((colour >> 8) & 0x00ff00ffu) * a;
    for (; x < n; ++x) {
        const std::uint32_t d = row[x];
        const std::uint32_t low = ((d & 0x00ff00ffu) * keep + colourLow) >> 8;
        const std::uint32_t high = (((d >> 8) & 0x00ff00ffu) * keep + colourHigh) >> 8;
        row[x] = (low & 0x00ff00ffu) | ((high & 0x00ff00ffu) << 8);
    }
}

void blend(std::uint32_t* row, const std::uint32_t* in, int n) {
    // SDL: colour c over d as (c * a >> 8) + (d * (255 - a) >> 8), the alpha byte as (a * 255 >> 8) + (d * (255
    // - a) >> 8); alpha 0 leaves the target as it is and 255 copies. Four pixels at a time, and four that are all
    // clear or all opaque (most of a sprite) are skipped or copied whole.
    using Pixels = std::uint32_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Lanes = std::uint16_t __attribute__((vector_size(32)));
    Lanes alphaLane;
    for (int i = 0; i < 16; ++i) alphaLane[i] = i % 4 == 3 ? 0xffff : 0;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        Pixels source;
        std::memcpy(&source, in + x, sizeof source);
        const Pixels alpha = source >> 24;
        const Pixels clear = bits<Pixels>(alpha == 0), opaque = bits<Pixels>(alpha == 255);
        if ((clear[0] & clear[1] & clear[2] & clear[3]) != 0) continue;
        if ((opaque[0] & opaque[1] & opaque[2] & opaque[3]) != 0) {
            std::memcpy(row + x, &source, sizeof source);
            continue;
        }
        Pixels below;
        std::memcpy(&below, row + x, sizeof below);
        const Lanes s = __builtin_convertvector(bits<Bytes>(source), Lanes);
        const Lanes d = __builtin_convertvector(bits<Bytes>(below), Lanes);
        const Lanes a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        const Lanes weight = (a & ~alphaLane) | (alphaLane & 255);
        const Lanes mixed = ((s * weight) >> 8) + ((d * (255 - a)) >> 8);
        Pixels out = bits<Pixels>(__builtin_convertvector(mixed, Bytes));
        out = (out & ~(clear | opaque)) | (below & clear) | (source & opaque);
        std::memcpy(row + x, &out, sizeof out);
    }
    for (; x < n; ++x) {
        const std::uint32_t s = in[x], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            row[x] = s;
            continue;
        }
        const std::uint32_t d = row[x];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t weight = shift == 24 ? 255 : a;
            out |= ((((s >> shift) & 0xffu) * weight >> 8) + (((d >> shift) & 0xffu) * (255 - a) >> 8)) << shift;
        }
        row[x] = out;
    }
}

void blendTinted(std::uint32_t* row, const std::uint32_t* in, int n, std::uint32_t tint, bool targetAlpha) {
    // Two pixels at a time: 16-byte vectors, which every x86-64 and ARM64 processor works in one register.
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    Lanes mod, alphaLane, keptLanes;
    for (int i = 0; i < 8; ++i) {
        mod[i] = static_cast<std::uint16_t>((tint >> (8 * (i % 4))) & 0xffu);
        alphaLane[i] = i % 4 == 3 ? 255 : 0;
        keptLanes[i] = i % 4 == 3 && !targetAlpha ? 0 : 0xffff;
    }
    const auto mix = [&](Bytes pixels, Bytes below) {
        const Lanes s = div255(__builtin_convertvector(pixels, Lanes) * mod);
        const Lanes alpha = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
        // Colour times alpha; the alpha lane stays as it is (times 255).
        const Lanes premultiplied = div255(s * ((alpha & ~alphaLane) | alphaLane));
        const Lanes out = premultiplied + div255((255 - alpha) * __builtin_convertvector(below, Lanes));
        return __builtin_convertvector(out & keptLanes, Bytes);
    };
    int x = 0;
    for (; x + 2 <= n; x += 2) {
        Bytes pixels, below;
        std::memcpy(&pixels, in + x, sizeof pixels);
        std::memcpy(&below, row + x, sizeof below);
        below = mix(pixels, below);
        std::memcpy(row + x, &below, sizeof below);
    }
    if (x < n) {
        Bytes pixels{}, below{};
        std::memcpy(&pixels, in + x, 4);
        std::memcpy(&below, row + x, 4);
        below = mix(pixels, below);
        std::memcpy(row + x, &below, 4);
    }
}

void copy(std::uint32_t* row, const std::uint32_t* in, int n, bool targetAlpha) {
    if (targetAlpha) {
        std::memcpy(row, in, static_cast<std::size_t>(n) * 4);
        return;
    }
    for (int x = 0; x < n; ++x) row[x] = in[x] & 0x00ffffffu;
}

bool fromRgba(std::uint32_t* out, const std::uint8_t* rgba, int n) {
    // Red and blue change places; a loop the compiler runs four or eight pixels at a time.
    std::uint32_t alphas = 0xff000000u;
    for (int x = 0; x < n; ++x) {
        std::uint32_t v;
        std::memcpy(&v, rgba + 4 * x, 4);
        alphas &= v;
        out[x] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
    }
    return alphas == 0xff000000u;
}

}  // namespace korvalo::software_rows
