/*
 * Each setter calls its hook only when the atomic state in Impl actually changes, so repeating a
 * setter never repeats the hook. Impl also records a stop request and raises the assigned exit
 * flag.
 */
#include "acoustics/engine/JobListener.h"

#include "acoustics/engine/JobListenerImpl.h"

namespace vornsys::acoustics {

JobListener::JobListener() : impl_(std::make_unique<Impl>()) {}
JobListener::~JobListener() = default;

void JobListener::onJobCancelled(uint64_t) {}
void JobListener::onJobQueued(uint64_t) {}
void JobListener::onJobStarted(uint64_t) {}
void JobListener::onJobFinished(uint64_t) {}

void JobListener::setQueuedJob(uint64_t id) {
  if (impl_->transition(kQueued)) onJobQueued(id);
}
void JobListener::setStartedJob(uint64_t id) {
  if (impl_->transition(kStarted)) onJobStarted(id);
}
void JobListener::setFinishedJob(uint64_t id) {
  if (impl_->transition(kFinished)) onJobFinished(id);
}
void JobListener::setCancelledJob(uint64_t id) {
  if (impl_->transition(kCancelled)) onJobCancelled(id);
}
uint32_t JobListener::getState() const { return impl_->state.load(); }

// Only the flag's address is kept; exitSignalSent stores true through it.
void JobListener::assignExitRef(std::atomic<bool>& exitFlag) { impl_->exitRef.store(&exitFlag); }

JobListener::Impl* JobListener::getCastableListener() const { return impl_.get(); }

}  // namespace vornsys::acoustics
