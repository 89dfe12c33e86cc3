#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace korvalo {

AudioLibrary& AudioLibrary::instance() {
    static AudioLibrary library;
    return library;
}

AudioLibrary::AudioLibrary(std::string folder) : folder_(std::move(folder)) {}

AudioLibrary::~AudioLibrary() { waitForPrefetch(); }

std::string AudioLibrary::recipePath(const std::string& name) const {
    const std::string file = name + ".json";
    return folder_.empty() ? assetPath("audio/" + file) : (std::filesystem::path(folder_) / file).string();
}

ClipPtr AudioLibrary::render(const std::string& name) const {
    // A name is a plain file name: "../x" or "a/b" could reach files that are not sound recipes.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        logError("Audio: bad sound name '" + name + "'; playing silence");
        return AudioClip::silent(name);
    }
    try {
        return renderRecipeFile(recipePath(name), name);
    } catch (const std::exception& error) {
        logError(std::string("Audio: ") + error.what() + "; playing silence");
    }
    return AudioClip::silent(name);
}

ClipPtr AudioLibrary::get(const std::string& name) {
    std::unique_ptr<std::promise<ClipPtr>> claimed;
    std::shared_future<ClipPtr> future;
    {
        std::lock_guard guard(mutex_);
        if (auto it = clips_.find(name); it != clips_.end()) {
            future = it->second;
        } else {
            claimed = std::make_unique<std::promise<ClipPtr>>();
            future = claimed->get_future().share();
            clips_.emplace(name, future);
        }
    }
    // Rendered here when this call was the first to ask; otherwise ready, or being rendered by a worker.
    if (claimed) claimed->set_value(render(name));
    return future.get();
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
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workerCount = std::min(jobs->size(), cores);
    auto nextJob = std::make_shared<std::atomic<size_t>>(0);
    for (size_t w = 0; w < workerCount; ++w) {
        workers_.push_back(std::async(std::launch::async, [this, jobs, nextJob] {
            for (size_t i = (*nextJob)++; i < jobs->size(); i = (*nextJob)++)
                (*jobs)[i].second->set_value(render((*jobs)[i].first));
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
