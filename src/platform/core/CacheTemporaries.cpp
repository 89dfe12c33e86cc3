/*
 * Names temporary cache files after their writer's process id and a counter, and later sweeps a
 * folder for them, reading that id back to decide which can go.
 */
#include "platform/core/CacheTemporaries.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace korvalo {

namespace {
constexpr const char* kMarker = ".tmp-";

// Whether the process that wrote a temporary file of that id may still be writing it.
bool writerRuns(long pid) {
    // kill would take 0 or a negative id as a process group.
    if (pid <= 0) return false;
    if (pid == static_cast<long>(::getpid())) return true;
    // Signal 0 sends nothing and only tests the id; a failure other than ESRCH, such as EPERM,
    // still means a process exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
}  // namespace

std::string cacheTemporaryName(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    return path + kMarker + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

int removeLeftoverTemporaries(const std::string& folder, const std::string& entrySuffix) {
    if (folder.empty()) return 0;
    const std::string marker = entrySuffix + kMarker;
    int removed = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t at = name.rfind(marker);
        if (at == std::string::npos) continue;
        // In "a.pcm.tmp-123-4" parsing stops at the second dash and gives 123; without digits it
        // gives 0, which counts as gone.
        const long pid = std::strtol(name.c_str() + at + marker.size(), nullptr, 10);
        std::error_code fileError;
        const auto written = it->last_write_time(fileError);
        const bool old = !fileError && written < std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        if ((old || !writerRuns(pid)) && std::filesystem::remove(it->path(), fileError)) ++removed;
    }
    return removed;
}

}  // namespace korvalo
