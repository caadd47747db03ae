// Makes every file write of this process past `bytes` fail (as on a full disk) while the object
// lives: the process's file size limit is lowered, and the signal that the limit would raise is
// ignored so that the write itself reports the error (EFBIG).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace pelorim::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(size_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace pelorim::test
