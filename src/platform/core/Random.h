#pragma once
// The engine's random generator (PCG32), seedable so that a run with the same seed replays the same match.

#include <cstdint>

namespace korvalo {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint32_t next();
    // Integer draw: includes a and excludes b, whichever of the two is larger; equal bounds give a.
    // range(0, 2) gives 0 or 1; range(-80, -640) gives -80 down to -639.
    int range(int a, int b);
    // Float draw: both bounds included.
    float range(float a, float b);
    // 0 to 1, both included.
    float value();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace korvalo
