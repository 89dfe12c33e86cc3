#include "platform/ui/Utf8.h"

#include <cstdint>

namespace korvalo {

namespace {

// Length of a sequence from its lead byte and the allowed range of its second byte (which rules out overlong
// forms, surrogates and values past U+10FFFF); 0 for a byte that cannot start a sequence.
struct LeadByte {
    int length;
    std::uint8_t secondLow, secondHigh;
};

LeadByte classify(std::uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<std::uint8_t>(text[i]);
        LeadByte lead = classify(b);
        if (lead.length == 1) {
            out.push_back(b);
            ++i;
            continue;
        }
        if (lead.length == 0) {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        char32_t cp = b & (0xFF >> (lead.length + 1));
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < lead.length; ++k, ++j) {
            if (j >= text.size()) {
                complete = false;
                break;
            }
            auto c = static_cast<std::uint8_t>(text[j]);
            std::uint8_t low = k == 1 ? lead.secondLow : 0x80;
            std::uint8_t high = k == 1 ? lead.secondHigh : 0xBF;
            if (c < low || c > high) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // An incomplete sequence is replaced as a whole (its valid prefix), and decoding resumes at the byte
        // that broke it.
        out.push_back(complete ? cp : kReplacementChar);
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

}  // namespace korvalo
