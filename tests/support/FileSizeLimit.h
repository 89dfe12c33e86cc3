#pragma once
// Makes every file write of this process fail past a size, as a disk that fills up does (the write returns
// EFBIG instead of ENOSPC), until the object goes.

#include <sys/resource.h>

#include <csignal>

namespace korvalo::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process being ended
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set.
    bool active() const { return active_; }
    void lift() {
        if (!active_) return;
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_DFL);
        active_ = false;
    }

  private:
    struct rlimit saved_ {};
    bool active_ = false;
};

}  // namespace korvalo::test
