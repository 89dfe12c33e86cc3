#pragma once
// Log lines with a level. Every line goes to standard error at once and into a ring of recent lines that the
// headless runner can dump ("info: ..." / "error: ...").
#include <string>
#include <vector>

namespace korvalo {

enum class LogLevel { Info, Error };

void logInfo(const std::string& message);
void logError(const std::string& message);
void logLine(LogLevel level, const std::string& message);

// The most recent lines, oldest first, each prefixed "info: " or "error: "; at most 200 are kept. Lines are
// valid UTF-8: each malformed byte of a message is kept as U+FFFD.
std::vector<std::string> recentLogLines();
// Number of error lines logged since the start of the run (or the last clearLogRing()).
int loggedErrorCount();
void clearLogRing();
// Tests silence standard error to keep their output readable; the ring still records.
void setLogToStderr(bool enabled);

}  // namespace korvalo
