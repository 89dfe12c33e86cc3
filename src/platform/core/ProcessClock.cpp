#include "platform/core/ProcessClock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace korvalo {
namespace {

double bootSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Taken when the program's own code first runs: after the loader has mapped and linked the libraries,
// before any of their constructors. Only system calls are safe this early, so the stat line is read raw
// and parsed later.
double gFirstCode = 0;
char gStat[1024];

void stampFirstCode() {
    gFirstCode = bootSeconds();
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = ::read(fd, gStat, sizeof gStat - 1);
    gStat[n > 0 ? n : 0] = '\0';
    ::close(fd);
}

// Run by the loader before every other initialiser of the program.
__attribute__((section(".preinit_array"), used)) void (*const kStampFirstCode)() = stampFirstCode;

// A field of the stat line (3 is the state), counted after the command name, which may hold anything.
unsigned long long statField(int wanted) {
    const char* p = std::strrchr(gStat, ')');
    if (!p) return 0;
    ++p;
    for (int field = 3; field < wanted && *p; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    return std::strtoull(p, nullptr, 10);
}

}  // namespace

long peakResidentKib() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    text[n > 0 ? n : 0] = '\0';
    const char* line = std::strstr(text, "VmHWM:");
    return line ? std::strtol(line + 6, nullptr, 10) : -1;
}

long millisecondsSinceStart() {
    // A launcher that read CLOCK_MONOTONIC just before it ran the game (bench/startup.sh) gives the exact
    // start, in nanoseconds, in KORVALO_EXEC_MONOTONIC_NS; the kernel's record counts in 10 ms steps.
    if (const char* stamp = std::getenv("KORVALO_EXEC_MONOTONIC_NS"); stamp && *stamp) {
        char* end = nullptr;
        const long long execNs = std::strtoll(stamp, &end, 10);
        timespec now{};
        if (*end == '\0' && execNs > 0 && clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
            const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            if (nowNs >= execNs) return static_cast<long>((nowNs - execNs) / 1000000);
        }
    }
    if (gFirstCode == 0 || gStat[0] == '\0') return -1;
    const unsigned long long startTicks = statField(22);  // the process's start, in clock ticks after boot
    const unsigned long long childFaults = statField(11);  // page faults of children it waited for
    if (startTicks == 0) return -1;
    // The kernel records when the process began, not when it began to run this program: a script that
    // ends in `exec korvalo2` (./play.sh, after the build) is the same process. A process that waited for
    // other programs before it ran the game was such a launcher, and its start is the game's first code.
    double start = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    if (childFaults > 0) start = gFirstCode;
    return static_cast<long>((bootSeconds() - start) * 1000);
}

}  // namespace korvalo
