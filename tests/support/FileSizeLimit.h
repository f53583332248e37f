#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace vornsys::testing {

// For as long as it lives, no file of this process can grow past `bytes`: a write beyond
// fails with EFBIG, as on a full disk, part way through. SIGXFSZ, which would otherwise end
// the process, is ignored meanwhile. The limit holds for every file of the process (a log
// file too), so keep it around the write under test only.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = std::min(static_cast<rlim_t>(bytes), previous_.rlim_max);
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }

  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }

  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit is in force (the hard limit allows it).
  bool set() const { return set_; }

 private:
  struct sigaction previousAction_ {};
  rlimit previous_{};
  bool set_ = false;
};

}  // namespace vornsys::testing
