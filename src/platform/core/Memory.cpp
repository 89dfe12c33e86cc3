#include "platform/core/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvalo {

void keepLargeBlocksSeparate() {
#if defined(__GLIBC__)
    // Setting the size also fixes it (and the heaps' trimming threshold): glibc stops raising it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kSeparateBlockBytes));
#endif
}

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releasePages(void* begin, void* end) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace korvalo
