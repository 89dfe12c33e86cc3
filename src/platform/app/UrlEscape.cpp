/*
 * Percent-encodes text byte by byte through one shared loop; the two public functions differ only
 * in how they write a space.
 */
#include "platform/app/UrlEscape.h"

namespace korvalo {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percentEncode(const std::string& text, bool spaceAsPlus) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15: 0xD0 splits into 13
        // and 0 and becomes "%D0".
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string escapeFormData(const std::string& text) { return percentEncode(text, true); }
std::string escapeUriString(const std::string& text) { return percentEncode(text, false); }

}  // namespace korvalo
