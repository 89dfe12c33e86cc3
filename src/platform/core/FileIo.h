#pragma once
// Whole reads and writes on a file descriptor: interrupted calls are retried, short ones continued.

#include <cstddef>

namespace korvalo {

// False on an error or an early end of file.
bool readFully(int fd, void* data, std::size_t bytes);
bool writeFully(int fd, const void* data, std::size_t bytes);

}  // namespace korvalo
