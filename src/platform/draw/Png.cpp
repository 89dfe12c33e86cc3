#include "platform/draw/Png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/FileIo.h"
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

bool writePng(const std::string& path, const Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        logError("PNG '" + path + "' " + why);
        if (error) *error = why;
        return false;
    };
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return fail("not written: the image is empty");
    // Encoded in memory and written with every write checked: stb's own file writer reports success on a
    // full disk and leaves a cut-off picture behind.
    int size = 0;
    unsigned char* png =
        stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &size);
    if (!png) return fail("could not be encoded");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        STBIW_FREE(png);
        return fail("could not be written (" + std::string(std::strerror(e)) + ")");
    }
    bool written = writeFully(fd, png, static_cast<std::size_t>(size));
    // A full disk may only show when the data reach it; a device that cannot sync has nothing to lose.
    if (written && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) written = false;
    int e = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        e = errno;
    }
    STBIW_FREE(png);
    if (written) return true;
    // A cut-off picture must not pass for a screenshot; a device or pipe named as the path stays.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    return fail("could not be written (" + std::string(std::strerror(e)) + ")");
}

Loaded<Image> readPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return LoadFailure{"PNG '" + path + "' could not be read (" + stbi_failure_reason() + ")"};
    Image loaded(width, height);
    std::memcpy(loaded.rgba.data(), data, loaded.rgba.size());
    stbi_image_free(data);
    return loaded;
}

}  // namespace korvalo
