#pragma once
// The game's sounds by name. Each is rendered once from its recipe (assets/audio/<name>.json) and kept; a scene
// load can prefetch its sounds on worker threads so that they are ready before the first frame needs them.
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace korvalo {

class AudioLibrary {
public:
    // The library of the process, reading recipes from the assets folder.
    static AudioLibrary& instance();

    // folder: where the recipes are; empty means assetPath("audio").
    explicit AudioLibrary(std::string folder = {});
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    // The clip called name: rendered now if no one has asked for it yet, waited for if a worker is rendering it.
    // A missing or broken recipe logs one error with its path and gives 0.1 s of silence (never null).
    ClipPtr get(const std::string& name);

    // Starts rendering the named sounds on worker threads (at most one per processor core) and returns at once.
    void prefetch(const std::vector<std::string>& names);
    // Waits until every prefetch so far has finished.
    void waitForPrefetch();
    // True once the clip is rendered (or has failed and become silence).
    bool isReady(const std::string& name);

    // The names of all recipes in the folder, sorted.
    std::vector<std::string> recipeNames() const;
    std::string recipePath(const std::string& name) const;

    // Forgets every rendered clip (after recipes changed on disk).
    void clear();

private:
    ClipPtr render(const std::string& name) const;

    std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::shared_future<ClipPtr>> clips_;
    std::vector<std::future<void>> workers_;
};

}  // namespace korvalo
