#include "platform/draw/PictureTextures.h"

#include <algorithm>

namespace korvalo {

TextureId PictureTextures::get(const std::string& path, int width, int height, bool halfTurned) {
    if (renderer_.sizeGeneration() != generation_) {
        // Pictures rasterised for an earlier size are stale. Before the first texture nothing is: what the
        // workers are rasterising then is the new scene's prefetch, for this very size.
        if (generation_ != -1) {
            clear();
            pictures_.clear();
        }
        generation_ = renderer_.sizeGeneration();
    }
    const auto key = std::make_tuple(path, width, height, halfTurned);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    Image image = pictures_.take(path, width, height);
    if (halfTurned) {
        // Half a turn is the pixels in reverse order.
        std::uint8_t* p = image.rgba.data();
        const std::size_t count = image.rgba.size() / 4;
        for (std::size_t i = 0; i < count / 2; ++i) std::swap_ranges(p + 4 * i, p + 4 * i + 4, p + 4 * (count - 1 - i));
    }
    const TextureId texture = renderer_.upload(std::move(image));
    textures_.emplace(
        key, texture);  // an id that failed stays empty: drawing it draws nothing, and it is not retried
    return texture;
}

void PictureTextures::clear() {
    for (const auto& entry : textures_) renderer_.free(entry.second);
    textures_.clear();
}

}  // namespace korvalo
