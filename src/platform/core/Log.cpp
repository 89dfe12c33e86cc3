#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/core/ValidUtf8.h"

namespace korvalo {
namespace {

constexpr size_t kRingSize = 200;

struct LogState {
    std::mutex mutex;  // worker threads that prepare a scene's pictures may log a missing file
    std::deque<std::string> ring;
    int errors = 0;
    bool toStderr = true;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void logLine(LogLevel level, const std::string& message) {
    LogState& s = state();
    // A message may quote a damaged file or a player's text; the ring is dumped as JSON, which holds only
    // valid UTF-8.
    bool replaced = false;
    std::string line = (level == LogLevel::Error ? "error: " : "info: ") + validUtf8(message, replaced);
    std::lock_guard lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (level == LogLevel::Error) ++s.errors;
    s.ring.push_back(std::move(line));
    if (s.ring.size() > kRingSize) s.ring.pop_front();
}

void logInfo(const std::string& message) { logLine(LogLevel::Info, message); }
void logError(const std::string& message) { logLine(LogLevel::Error, message); }

std::vector<std::string> recentLogLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return {s.ring.begin(), s.ring.end()};
}

int loggedErrorCount() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.errors;
}

void clearLogRing() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.ring.clear();
    s.errors = 0;
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace korvalo
