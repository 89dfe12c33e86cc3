#pragma once
// PNG files for screenshots and for tests that compare them.

#include <string>

#include "platform/core/Image.h"
#include "platform/core/Loaded.h"

namespace korvalo {

// Writes the image as an RGBA PNG; false (and one logged error naming the path, with the reason also in
// `error` when given) when it cannot. A regular file that could not be written whole is removed.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);

// Reads a PNG into straight RGBA; the error names the path and why (missing, not a PNG, cut short).
Loaded<Image> readPng(const std::string& path);

}  // namespace korvalo
