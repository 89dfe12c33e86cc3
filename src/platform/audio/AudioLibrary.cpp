#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"

namespace korvalo {

namespace {
// A name is a plain file name: "../x" or "a/b" could reach files that are not sound recipes.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}
}  // namespace

AudioLibrary& AudioLibrary::instance() {
    static AudioLibrary library;
    return library;
}

AudioLibrary::AudioLibrary(std::string folder) : folder_(std::move(folder)), cache_(std::make_unique<ClipCache>()) {}

AudioLibrary::~AudioLibrary() { waitForPrefetch(); }

void AudioLibrary::setCacheFolder(const std::string& folder) {
    waitForPrefetch();
    cache_ = std::make_unique<ClipCache>(folder);
}

std::string AudioLibrary::recipePath(const std::string& name) const {
    const std::string file = name + ".json";
    return folder_.empty() ? assetPath("audio/" + file) : (std::filesystem::path(folder_) / file).string();
}

ClipPtr AudioLibrary::loadCached(const std::string& name, uint64_t key) const {
    // An entry that cannot be used for any reason is a miss: the sound is rendered again, never left silent.
    try {
        Loaded<ClipPtr> kept = cache_->load(name, key);
        if (kept) return *kept;
        if (!kept.error.empty()) logInfo("Audio: " + kept.error + "; rendering it again");
        return nullptr;
    } catch (const std::exception& error) {
        logInfo("Audio: cached clip of " + name + " cannot be used (" + error.what() + "); rendering it again");
    }
    return nullptr;
}

ClipPtr AudioLibrary::make(const std::string& name) {
    if (!isPlainName(name)) {
        logError("Audio: bad sound name '" + name + "'; playing silence");
        return AudioClip::silent(name);
    }
    auto silence = [&name](const std::string& why) {
        logError("Audio: " + why + "; playing silence");
        return AudioClip::silent(name);
    };
    const std::string path = recipePath(name);
    const Loaded<std::string> recipe = readRecipeFile(path);
    if (!recipe) return silence(recipe.error);
    const uint64_t key = ClipCache::keyOf(*recipe);
    if (ClipPtr cached = loadCached(name, key)) return cached;
    const auto started = std::chrono::steady_clock::now();
    const Loaded<Recipe> parsed = parseRecipe(*recipe, path);
    if (!parsed) return silence(parsed.error);
    // A huge recipe can run out of memory while it renders: that sound is silent, the game plays on.
    Loaded<ClipPtr> clip = LoadFailure{"out of memory"};
    try {
        clip = renderRecipe(*parsed, name);
    } catch (const std::bad_alloc&) {
    }
    if (!clip) return silence(path + ": " + clip.error);
    ++renders_;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    logInfo("Audio: rendered " + name + " in " + std::to_string(ms.count()) + " ms");
    // Long clips are played from the cache file from now on, like on the next start, rather than kept in
    // memory twice over the run.
    if (cache_->store(name, key, **clip))
        if (ClipPtr stored = loadCached(name, key)) return stored;
    return *clip;
}

std::shared_future<ClipPtr> AudioLibrary::request(const std::string& name) {
    std::promise<ClipPtr> claimed;
    std::shared_future<ClipPtr> future;
    bool mine = false;
    {
        std::lock_guard guard(mutex_);
        if (auto it = clips_.find(name); it != clips_.end()) {
            future = it->second;
        } else {
            future = claimed.get_future().share();
            clips_.emplace(name, future);
            mine = true;
        }
    }
    // Made here when this call was the first to ask; otherwise ready, or being made by a worker.
    if (mine) claimed.set_value(make(name));
    return future;
}

ClipPtr AudioLibrary::get(const std::string& name) { return request(name).get(); }

void AudioLibrary::waitFor(const std::vector<std::string>& names) {
    for (const std::string& name : names) request(name).wait();
}

void AudioLibrary::prefetch(const std::vector<std::string>& names) {
    using Job = std::pair<std::string, std::shared_ptr<std::promise<ClipPtr>>>;
    auto jobs = std::make_shared<std::vector<Job>>();
    std::lock_guard guard(mutex_);
    for (const std::string& name : names) {
        if (clips_.count(name)) continue;
        auto promise = std::make_shared<std::promise<ClipPtr>>();
        clips_.emplace(name, promise->get_future().share());
        jobs->emplace_back(name, std::move(promise));
    }
    if (jobs->empty()) return;
    // One worker: the sounds a scene waits for are rendered before its first frame by whoever asks for them,
    // the rest (long music) arrive while it plays, and a worker holds a whole clip in floats while it renders
    // (two at once took a first run's peak memory from 54 to 65 MiB).
    const size_t workerCount = 1;
    auto nextJob = std::make_shared<std::atomic<size_t>>(0);
    for (size_t w = 0; w < workerCount; ++w) {
        workers_.push_back(std::async(std::launch::async, [this, jobs, nextJob] {
            const int rendered = renders_;
            for (size_t i = (*nextJob)++; i < jobs->size(); i = (*nextJob)++)
                (*jobs)[i].second->set_value(make((*jobs)[i].first));
            // Rendering left the synthesiser's buffers free on this thread: they go back to the system.
            if (renders_ != rendered) releaseFreeMemory();
        }));
    }
}

void AudioLibrary::waitForPrefetch() {
    std::vector<std::future<void>> workers;
    {
        std::lock_guard guard(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) worker.wait();
}

bool AudioLibrary::isReady(const std::string& name) {
    std::lock_guard guard(mutex_);
    auto it = clips_.find(name);
    return it != clips_.end() && it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool AudioLibrary::wouldRender(const std::string& name) {
    {
        std::lock_guard guard(mutex_);
        if (clips_.count(name)) return false;
    }
    if (!isPlainName(name)) return false;
    const Loaded<std::string> recipe = readRecipeFile(recipePath(name));
    return recipe && !cache_->holds(name, ClipCache::keyOf(*recipe));
}

std::vector<std::string> AudioLibrary::recipeNames() const {
    std::vector<std::string> names;
    const std::filesystem::path folder = folder_.empty() ? std::filesystem::path(assetPath("audio"))
                                                             : std::filesystem::path(folder_);
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void AudioLibrary::clear() {
    waitForPrefetch();
    std::lock_guard guard(mutex_);
    clips_.clear();
}

}  // namespace korvalo
