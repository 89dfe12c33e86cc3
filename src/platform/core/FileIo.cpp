/*
 * Repeats the system's read or write through one shared loop until the whole byte count has gone
 * through.
 */
#include "platform/core/FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace korvalo {
namespace {

template <class Transfer>
bool transferAll(char* p, std::size_t bytes, Transfer transfer) {
    while (bytes > 0) {
        const ssize_t n = transfer(p, bytes);
        if (n < 0 && errno == EINTR) continue;
        // Zero ends the loop as well: for a read it means the end of the file, and trying again
        // would never finish. A request for 0 bytes succeeds without any call.
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool readFully(int fd, void* data, std::size_t bytes) {
    return transferAll(static_cast<char*>(data), bytes, [fd](char* p, std::size_t n) { return ::read(fd, p, n); });
}

bool writeFully(int fd, const void* data, std::size_t bytes) {
    return transferAll(static_cast<char*>(const_cast<void*>(data)), bytes,
                       [fd](const char* p, std::size_t n) { return ::write(fd, p, n); });
}

}  // namespace korvalo
