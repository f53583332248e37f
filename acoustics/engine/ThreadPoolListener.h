#pragma once

#include "acoustics/engine/JobListener.h"

namespace vornsys::acoustics {

class ThreadPool;

// Frees a job's map entry in its pool when the job finishes or is cancelled.
class ThreadPoolListener : public JobListener {
 public:
  explicit ThreadPoolListener(ThreadPool* pool) : pool_(pool) {}

  void onJobCancelled(uint64_t id) override;
  void onJobFinished(uint64_t id) override;

 private:
  ThreadPool* pool_;
};

}  // namespace vornsys::acoustics
