#pragma once
// Text that is certain to be valid UTF-8: log lines and stored settings pass through here, because JSON (the
// settings file, the headless runner's dump) can hold nothing else.
#include <string>
#include <string_view>

namespace korvalo {

// The text with each byte that is not part of a well-formed sequence (stray or missing continuation bytes,
// overlong forms, surrogates, values above U+10FFFF) replaced by U+FFFD. `replaced` tells whether any was.
std::string validUtf8(std::string_view text, bool& replaced);

}  // namespace korvalo
