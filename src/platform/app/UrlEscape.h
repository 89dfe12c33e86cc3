#pragma once
// Percent-encoding of text for URLs. Both work on the UTF-8 bytes of the text: a Cyrillic letter becomes two
// %XX groups. Hexadecimal digits are upper case.
#include <string>

namespace korvalo {

// As a web form encodes a field: A-Z a-z 0-9 - . _ ~ stay, a space becomes "+", every other byte %XX
// ("a+b c" gives "a%2Bb+c").
std::string escapeFormData(const std::string& text);

// For a value inside a URI, per RFC 3986: A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX; a space is
// %20, a line break %0A. Reserved characters (: / ? # & = + @ and the like) are escaped too, so that the
// value cannot end a mail header, start another one or cut the link short.
std::string escapeUriString(const std::string& text);

}  // namespace korvalo
