/*
 * Both callbacks pass the job id to the pool's cleanupJob, which drops that job's map entry; a
 * null pool does nothing.
 */
#include "acoustics/engine/ThreadPoolListener.h"

#include "acoustics/engine/ThreadPool.h"

namespace vornsys::acoustics {

void ThreadPoolListener::onJobCancelled(uint64_t id) {
  if (pool_) pool_->cleanupJob(id);
}

void ThreadPoolListener::onJobFinished(uint64_t id) {
  if (pool_) pool_->cleanupJob(id);
}

}  // namespace vornsys::acoustics
