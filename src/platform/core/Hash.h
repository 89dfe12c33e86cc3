#pragma once
// A fast 64-bit hash of bytes, for cache keys and checksums (not against tampering). It can be taken in
// pieces: begin with the total length, add whole 8-byte words, finish with the rest; hashBytes() does all three.

#include <cstddef>
#include <cstdint>

namespace korvalo {

std::uint64_t hashBegin(std::size_t totalBytes, std::uint64_t seed);
// bytes: a multiple of 8 (any remainder is ignored; give it to hashFinish).
std::uint64_t hashWords(std::uint64_t state, const unsigned char* data, std::size_t bytes);
// The rest (any length; whole words first) and the final mix.
std::uint64_t hashFinish(std::uint64_t state, const unsigned char* data, std::size_t bytes);

std::uint64_t hashBytes(const void* data, std::size_t bytes, std::uint64_t seed);

}  // namespace korvalo
