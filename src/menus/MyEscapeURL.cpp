/*
 * Form-encodes the text, then swaps each "+" for "%20": "a b+c" becomes "a+b%2Bc", then
 * "a%20b%2Bc".
 */
#include "menus/MyEscapeURL.h"

#include "platform/app/UrlEscape.h"

namespace korvalo {

std::string MyEscapeURL(const std::string& url) {
    std::string escaped = escapeFormData(url);
    std::string out;
    out.reserve(escaped.size() + 8);
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

}  // namespace korvalo
