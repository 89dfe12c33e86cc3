#pragma once
// Textures of SVG pictures for one renderer, keyed by path and pixel size. When the window's pixel size
// changes (the renderer's size generation moves on) every texture and rasterised picture is dropped, so that
// the next request rasterises the picture anew for the new size and it stays crisp.
//
// Ask for the size a picture is shown at on screen in its resting state (world size times pixels per world
// unit); an animated scale is better drawn by stretching that texture than by asking for a new size every
// frame, since each new size costs a rasterisation (1 to 2 ms at 256 x 256).

#include <map>
#include <string>
#include <tuple>

#include "platform/draw/Renderer.h"
#include "platform/draw/Svg.h"

namespace korvalo {

class PictureTextures {
  public:
    PictureTextures(Renderer& renderer, PictureCache& pictures) : renderer_(renderer), pictures_(pictures) {}
    ~PictureTextures() { clear(); }
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // The texture of the picture at width x height pixels (a placeholder for a picture that cannot be drawn).
    // The rasterised image is released from the cache once uploaded: the texture holds the pixels.
    // halfTurned: the picture upside down (turned half round), which draws upright at the cost of an upright
    // picture, where a turned quad in software costs a rotation and a full blend every frame.
    TextureId get(const std::string& path, int width, int height, bool halfTurned = false);

    // Whether that texture has been made (and not freed since).
    bool has(const std::string& path, int width, int height, bool halfTurned = false) const {
        return textures_.count(std::make_tuple(path, width, height, halfTurned)) != 0;
    }

    // Frees every texture made here.
    void clear();
    std::size_t size() const { return textures_.size(); }

  private:
    Renderer& renderer_;
    PictureCache& pictures_;
    std::map<std::tuple<std::string, int, int, bool>, TextureId> textures_;
    int generation_ = -1;
};

}  // namespace korvalo
