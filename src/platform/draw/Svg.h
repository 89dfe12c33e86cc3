#pragma once
// SVG pictures rasterised at the pixel size they are shown at, so that they are crisp on any screen.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Loaded.h"
#include "platform/core/Types.h"
#include "platform/draw/RasterCache.h"

namespace korvalo {

// Largest side, in pixels, that a picture is rasterised at; larger requests are refused.
constexpr int kMaxPictureSide = 8192;

// Rasterises the SVG file at width x height pixels with straight alpha. The document keeps its aspect ratio
// and is centred (transparent margins when the aspect differs). The error says why it cannot be drawn.
Loaded<Image> rasteriseSvg(const std::string& path, int width, int height);

// The document's own size in CSS pixels (its width and height, or its viewBox); an error when it has none or
// the file cannot be read. Sprites use it for the picture's aspect ratio.
Loaded<Vec2> readSvgSize(const std::string& path);

// A magenta and black checkerboard of the given size: stands in for a picture that could not be drawn.
Image placeholderImage(int width, int height);

// Rasterised pictures keyed by path and pixel size, shared by every thread. A picture that cannot be drawn (a
// missing or damaged file, a size out of range) logs one error per distinct problem and yields a placeholder
// of the requested size (clamped to 1..kMaxPictureSide), so the game carries on.
class PictureCache {
  public:
    struct Request {
        std::string path;
        int width = 0;   // pixels
        int height = 0;  // pixels
    };

    // workers: threads for prefetch(); 0 picks one per spare core, at most 4. Pictures are kept between runs
    // in the raster cache of that folder (empty: the game's cache folder).
    explicit PictureCache(int workers = 0, std::string diskFolder = {});
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture at that size, rasterised on first use (about 1 to 2 ms at 256 x 256). If a prefetch is
    // rasterising it right now, waits for that instead of doing the work twice. The reference stays valid
    // until clear() or the cache's end.
    const Image& get(const std::string& path, int width, int height);

    // Queues pictures to be rasterised on the worker threads and returns at once (background scene loading).
    void prefetch(std::vector<Request> requests);
    // Blocks until every queued prefetch has been rasterised.
    void waitForPrefetch();
    // Prefetches queued or being rasterised.
    int pendingPrefetches() const;
    // Whether the picture is there to take without waiting (a prefetch has finished it).
    bool ready(const std::string& path, int width, int height) const;

    // Forgets every picture and drops queued prefetches; call it when the window's pixel size changes.
    // Problems already logged are not logged again.
    void clear();
    // Drops one picture, once its pixels are kept elsewhere (a texture); references to it become invalid.
    void forget(const std::string& path, int width, int height);
    // The picture as get() gives it, moved out of the cache, which forgets it: for pixels that go on into a
    // texture, without a copy of the whole picture on the way.
    Image take(const std::string& path, int width, int height);
    // Pictures held (finished or being rasterised).
    std::size_t size() const;
    // Pictures rasterised (or given a placeholder) since the cache was made, on any thread; pictures read back
    // from an earlier run do not count.
    int rasterisedCount() const { return rasterised_.load(); }

  private:
    struct Slot;
    using Key = std::tuple<std::string, int, int>;

    // The slot for that key, made when new; mutex_ must be held.
    std::shared_ptr<Slot> slotLocked(const std::string& path, int width, int height);
    void fill(Slot& slot, const std::string& path, int width, int height);
    // The slot for that key, filled (here, or by the worker filling it, meanwhile making queued ones here).
    std::shared_ptr<Slot> filledSlot(const std::string& path, int width, int height);
    // Makes the first queued picture; mutex_ is held on entry and on return. False when nothing is queued.
    bool runOneQueued(std::unique_lock<std::mutex>& lock);
    void workerLoop();

    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<Slot>> slots_;
    std::set<std::string> loggedProblems_;
    std::deque<Request> queue_;
    int active_ = 0;  // prefetches being rasterised
    std::atomic<int> rasterised_{0};
    int rasterisedAtLastRelease_ = 0;  // rasterised_ when the workers last gave free memory back
    RasterCache disk_;
    bool stopping_ = false;
    std::condition_variable workAvailable_;
    std::condition_variable workDone_;
    std::vector<std::thread> workers_;
};

}  // namespace korvalo
