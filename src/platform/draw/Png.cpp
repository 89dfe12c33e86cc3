#include "platform/draw/Png.h"

#include <cstring>

#include "platform/core/Log.h"

// stb's single-file libraries: their implementations live in this file only, private to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace korvalo {

bool writePng(const std::string& path, const Image& image) {
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        logError("PNG '" + path + "' not written: the image is empty");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        logError("PNG '" + path + "' could not be written");
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Image& image) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        logError("PNG '" + path + "' could not be read (" + stbi_failure_reason() + ")");
        return false;
    }
    Image loaded(width, height);
    std::memcpy(loaded.rgba.data(), data, loaded.rgba.size());
    stbi_image_free(data);
    image = std::move(loaded);
    return true;
}

}  // namespace korvalo
