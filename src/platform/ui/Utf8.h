#pragma once
// UTF-8 text as code points and back. Labels, text input and font checks all decode through here, so a
// damaged byte shows as one replacement character wherever text appears.
#include <string>
#include <string_view>

namespace korvalo {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8; each ill-formed part (stray or missing continuation bytes, overlong forms, surrogates,
// values above U+10FFFF) becomes one U+FFFD, the way browsers and editors count them.
std::u32string decodeUtf8(std::string_view text);
// Appends one code point as UTF-8; surrogates and values above U+10FFFF are written as U+FFFD.
void appendUtf8(std::string& out, char32_t codepoint);
std::string encodeUtf8(std::u32string_view text);

}  // namespace korvalo
