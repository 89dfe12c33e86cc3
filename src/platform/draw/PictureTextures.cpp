#include "platform/draw/PictureTextures.h"

namespace korvalo {

TextureId PictureTextures::get(const std::string& path, int width, int height) {
    if (renderer_.sizeGeneration() != generation_) {
        // Pictures rasterised for an earlier size are stale. Before the first texture nothing is: what the
        // workers are rasterising then is the new scene's prefetch, for this very size.
        if (generation_ != -1) {
            clear();
            pictures_.clear();
        }
        generation_ = renderer_.sizeGeneration();
    }
    const auto key = std::make_tuple(path, width, height);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    const TextureId texture = renderer_.upload(pictures_.get(path, width, height));
    pictures_.forget(path, width, height);
    textures_.emplace(
        key, texture);  // an id that failed stays empty: drawing it draws nothing, and it is not retried
    return texture;
}

void PictureTextures::clear() {
    for (const auto& entry : textures_) renderer_.free(entry.second);
    textures_.clear();
}

}  // namespace korvalo
