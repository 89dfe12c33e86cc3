#pragma once
// The software renderer's own blits, one row at a time: what SDL's software blit takes one pixel at a time, these
// take two or four at a time in 16-bit lanes, byte for byte as SDL draws it (a frame must not change with the path
// it took). Pixels are ARGB8888 as they lie in memory (blue, green, red, alpha); the target is ARGB8888 or
// RGB888, whose alpha byte SDL leaves 0 where it copies and blends like the others where it blends.

#include <cstdint>

namespace korvalo::software_rows {

// A flat colour (the target's format, its alpha byte ignored) over n pixels, each byte on its own with weights
// out of 256, as SDL blends a filled rectangle. Alpha 1 to 254.
void blendFlat(std::uint32_t* row, int n, std::uint32_t colour, std::uint8_t alpha);

// n source pixels over n target pixels by their own alpha, untinted: 0 leaves the target, 255 copies, anything
// between mixes each byte with weights out of 256 (a sprite, a text, the edges of a card).
void blend(std::uint32_t* row, const std::uint32_t* in, int n);

// n source pixels times the tint (ARGB8888; a button's face, a fading sprite), then blended by their alpha; every
// product divided by 255 and rounded down. targetAlpha: the target's alpha byte is blended too, else left 0.
void blendTinted(std::uint32_t* row, const std::uint32_t* in, int n, std::uint32_t tint, bool targetAlpha);

// An opaque picture's pixels copied; targetAlpha false clears the alpha byte, as SDL's copy into RGB888 does.
void copy(std::uint32_t* row, const std::uint32_t* in, int n, bool targetAlpha);

// n straight-alpha pixels as bytes red, green, blue, alpha, into ARGB8888 as a software texture holds them. True
// when every one is opaque.
bool fromRgba(std::uint32_t* out, const std::uint8_t* rgba, int n);

}  // namespace korvalo::software_rows
