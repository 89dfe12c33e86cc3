#pragma once
// Undoes percent-encoding (%XX to its byte; everything else as it stands), to compare an escaped link with
// the text that went into it.

#include <string>

namespace korvalo::test {

inline std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace korvalo::test
