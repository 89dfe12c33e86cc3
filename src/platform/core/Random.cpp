/*
 * Steps a 64-bit state and makes each 32-bit draw from the state before the step. The other draws
 * are built on next(), so the number and order of calls decide what a seed yields.
 */
#include "platform/core/Random.h"

namespace korvalo {

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x9e3779b97f4a7c15ULL ^ seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int a, int b) {
    // Uses up no draw, and keeps span from being 0 in the modulo below.
    if (a == b) return a;
    // Unbiased draw of 0..span-1 by rejection.
    auto span = static_cast<std::uint32_t>(a < b ? static_cast<std::int64_t>(b) - a : static_cast<std::int64_t>(a) - b);
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    do r = next();
    while (r >= limit);
    auto offset = static_cast<std::int64_t>(r % span);
    return static_cast<int>(a < b ? a + offset : a - offset);
}

// The divisor rounds to 2^32, as do draws from 2^32 - 128 up, so exactly 1 can come out.
float Random::value() { return static_cast<float>(next()) / static_cast<float>(UINT32_MAX); }

float Random::range(float a, float b) { return a + (b - a) * value(); }

}  // namespace korvalo
