/*
 * Folds bytes into a 64-bit state, eight at a time and then singly, and scrambles the result. The
 * state is all that passes between calls, so hashing in pieces matches hashBytes() when the pieces
 * come in order and hashBegin() got the full length.
 */
#include "platform/core/Hash.h"

#include <cstring>

namespace korvalo {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t rotl(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

}  // namespace

std::uint64_t hashBegin(std::size_t totalBytes, std::uint64_t seed) {
    return seed ^ (static_cast<std::uint64_t>(totalBytes) * kPrime1);
}

std::uint64_t hashWords(std::uint64_t h, const unsigned char* p, std::size_t bytes) {
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::uint64_t word;
        // Copied because p may be unaligned. The word takes the machine's byte order, so the hash
        // depends on it.
        std::memcpy(&word, p, 8);
        h = rotl(h ^ (word * kPrime2), 31) * kPrime1;
    }
    return h;
}

std::uint64_t hashFinish(std::uint64_t h, const unsigned char* p, std::size_t bytes) {
    h = hashWords(h, p, bytes);
    // Skips what hashWords() took: of 13 bytes that is 8, leaving 5 for the loop.
    p += bytes & ~std::size_t{7};
    for (bytes &= 7; bytes > 0; --bytes, ++p) h = rotl(h ^ (*p * kPrime2), 23) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

std::uint64_t hashBytes(const void* data, std::size_t bytes, std::uint64_t seed) {
    return hashFinish(hashBegin(bytes, seed), static_cast<const unsigned char*>(data), bytes);
}

}  // namespace korvalo
