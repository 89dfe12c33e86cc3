#pragma once
// Small files that drawing tests make for themselves in a fresh temporary folder, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace korvalo::testfiles {

// The shared temporary folder, with the drawing tests' name for a file's path.
class TempFolder : public test::TempDir {
  public:
    using TempDir::path;
    std::string path(const std::string& name) const { return file(name); }
};

// A square SVG document of that many CSS pixels with the given body.
inline std::string svgDocument(int size, const std::string& body) {
    const std::string s = std::to_string(size);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\" viewBox=\"0 0 " + s + " " + s + "\">" + body + "</svg>";
}

}  // namespace korvalo::testfiles
