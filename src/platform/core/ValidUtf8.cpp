/*
 * Copies text sequence by sequence, asking at each position for the length of a well-formed
 * sequence and substituting a marker where there is none.
 */
#include "platform/core/ValidUtf8.h"

namespace korvalo {
namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is malformed.
size_t sequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    // Continuation bytes (80 to BF) cannot lead, and C0 and C1 could only start overlong forms, so
    // both give 0.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // The size check must come before the loop below, which reads up to length - 1 bytes past the
    // lead.
    if (length == 0 || lead > 0xF4 || i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(i + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // UTF-16 surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
    return length;
}

}  // namespace

std::string validUtf8(std::string_view text, bool& replaced) {
    replaced = false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            replaced = true;
            // Only one byte is skipped, so good text right after a broken sequence survives: E2 82
            // 41 gives two markers and then 'A'.
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace korvalo
