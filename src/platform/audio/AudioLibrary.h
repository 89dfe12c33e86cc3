#pragma once
// The game's sounds by name. Each is made once from its recipe (assets/audio/<name>.json) and kept: read from the
// clip cache when an entry for that recipe is there, else rendered and added to the cache. A scene load can
// prefetch its sounds on worker threads and wait only for the ones it needs at once.
#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"

namespace korvalo {

class AudioLibrary {
public:
    // The library of the process, reading recipes from the assets folder.
    static AudioLibrary& instance();

    // folder: where the recipes are; empty means assetPath("audio"). The clip cache is ClipCache's default folder.
    explicit AudioLibrary(std::string folder = {});
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    // The clip called name: made now if no one has asked for it yet, waited for if a worker is making it.
    // A missing or broken recipe logs one error with its path and gives 0.1 s of silence (never null).
    ClipPtr get(const std::string& name);
    // The same without waiting for a worker: the returned future is ready unless a prefetch is still making it.
    std::shared_future<ClipPtr> request(const std::string& name);

    // Starts making the named sounds on worker threads (at most one per processor core), in the order given,
    // and returns at once.
    void prefetch(const std::vector<std::string>& names);
    // Waits until the named sounds are ready (made now, here, when no prefetch asked for them).
    void waitFor(const std::vector<std::string>& names);
    // Waits until every prefetch so far has finished.
    void waitForPrefetch();
    // True once the clip is made (or has failed and become silence).
    bool isReady(const std::string& name);
    // Whether asking for the clip would render it: no one has asked for it yet and the clip cache holds no entry
    // for its recipe as it is now. A missing recipe renders nothing.
    bool wouldRender(const std::string& name);

    // The names of all recipes in the folder, sorted.
    std::vector<std::string> recipeNames() const;
    std::string recipePath(const std::string& name) const;

    // Where made clips are kept between runs; empty keeps none. Set it while no prefetch runs.
    void setCacheFolder(const std::string& folder);
    const std::string& cacheFolder() const { return cache_->folder(); }
    // How many clips this library has rendered from recipes (cache hits and failures do not count).
    int renderCount() const { return renders_; }

    // Forgets every clip held in memory (after recipes changed on disk); the cache stays.
    void clear();

private:
    ClipPtr make(const std::string& name);
    ClipPtr loadCached(const std::string& name, uint64_t key) const;

    std::string folder_;
    std::unique_ptr<ClipCache> cache_;
    std::atomic<int> renders_{0};
    std::mutex mutex_;
    std::map<std::string, std::shared_future<ClipPtr>> clips_;
    std::vector<std::future<void>> workers_;
};

}  // namespace korvalo
