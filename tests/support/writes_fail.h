#pragma once
// Makes every file write of this process fail while it lives, as a full disk would: the file
// size limit drops to one byte, and the signal that limit raises is ignored.

#include <sys/resource.h>

#include <csignal>

namespace engine::testing {

class WritesFail {
 public:
  WritesFail() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tiny = saved_;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~WritesFail() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
  void (*previous_)(int);
  rlimit saved_{};
};

}  // namespace engine::testing
