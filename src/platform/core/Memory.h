#pragma once
// How the process hands memory back to the system. glibc's allocator keeps what is freed for reuse: once a large
// block it had mapped on its own is freed, it raises the size from which it maps blocks on their own to that
// block's, and serves later blocks below it from heaps that shrink only from their top. On a first run each
// rendered song (10 to 14 MiB of floats) then stayed resident for the rest of the run after it was freed.

#include <cstddef>

namespace korvalo {

// Blocks of kSeparateBlockBytes and more are mapped on their own from now on and go back to the system when
// freed, whatever was freed before. Called once, first thing in main.
constexpr std::size_t kSeparateBlockBytes = 256 * 1024;
void keepLargeBlocksSeparate();

// Gives the free memory of every allocator heap back to the system: after a batch of sounds or pictures is made,
// whose scratch buffers came and went on worker threads. Takes well under a millisecond; any thread.
void releaseFreeMemory();

// The same, done only from the first pages on, for a buffer whose start is used up: the whole pages of
// [begin, end) read as zeros afterwards. A float buffer being converted into 16-bit values gives back what it
// has converted, so that it and the values it becomes never lie in memory whole at once.
void releasePages(void* begin, void* end);

}  // namespace korvalo
