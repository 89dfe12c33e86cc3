#pragma once
// Small files that drawing tests make for themselves in a fresh temporary folder, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <array>
#include <string>

#include "platform/core/Types.h"
#include "platform/core/Image.h"

#include "support/TempDir.h"

namespace korvalo::testfiles {

// The shared temporary folder, with the drawing tests' name for a file's path.
class TempFolder : public test::TempDir {
  public:
    using TempDir::path;
    std::string path(const std::string& name) const { return file(name); }
};

// A pixel's red, green and blue, and a check of them against expected values.
using Rgb = std::array<int, 3>;

inline Rgb rgbAt(const Image& image, Vec2 p) {
    const std::uint8_t* px = image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
}

inline void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << where << " channel " << i;
    }
}

// A square SVG document of that many CSS pixels with the given body.
inline std::string svgDocument(int size, const std::string& body) {
    const std::string s = std::to_string(size);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\" viewBox=\"0 0 " + s + " " + s + "\">" + body + "</svg>";
}

}  // namespace korvalo::testfiles
