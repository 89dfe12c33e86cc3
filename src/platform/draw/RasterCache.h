#pragma once
// Rasterised pictures kept between runs, so that a second start shows its menu without drawing a single SVG
// (and without loading the SVG library at all). An entry is keyed by the SVG file's bytes, the pixel size and
// the rasteriser's version, and carries a checksum; a missing, stale or damaged entry is rasterised again, never
// trusted. Entries live under <cache folder>/pictures; when they pass kMaxBytes the least recently used go, at
// the first store of a run. The temporary files of writes that a killed run left go when a run opens the cache.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/core/Image.h"
#include "platform/core/Loaded.h"

namespace korvalo {

class RasterCache {
  public:
    static constexpr std::uint64_t kMaxBytes = 96ull << 20;

    // folder: where entries go; empty: the game's cache folder. A folder that cannot be made turns the cache
    // off with one logged line. maxBytes: what the entries may take together before the least recently used go.
    explicit RasterCache(std::string folder = {}, std::uint64_t maxBytes = kMaxBytes);

    // The key of that SVG file's picture at width x height pixels: its bytes, the size and the rasteriser's
    // version; 0 when the file cannot be read (nothing is then kept).
    static std::uint64_t keyOf(const std::string& svgPath, int width, int height);

    // The picture kept under that key. Without one the error is empty (no entry, or one made from another
    // file or size); a damaged entry's error names its path and the damage.
    Loaded<Image> load(const std::string& svgPath, int width, int height, std::uint64_t key) const;
    // Keeps the picture for the next run; false (logged once) when it cannot be written. Any thread.
    bool store(const std::string& svgPath, int width, int height, std::uint64_t key, const Image& image);

    // The file that holds that SVG file's picture at width x height pixels.
    std::string entryPath(const std::string& svgPath, int width, int height) const;

  private:
    void trim() const;
    std::string folder_;
    std::uint64_t maxBytes_;
    std::atomic<bool> failureLogged_{false};
    std::once_flag trimmed_;  // the folder is trimmed at the first store of a run
};

}  // namespace korvalo
