#include "src/views/Adapters/AnimationQueue.h"

#include <utility>

namespace vornsys {

AnimationQueue::AnimationQueue() { timer_.setTimerType(Qt::PreciseTimer); }

AnimationQueue::~AnimationQueue() = default;

void AnimationQueue::Initialize(int intervalMs) {
  if (timer_.isActive()) return;
  connect(&timer_, &QTimer::timeout, this, &AnimationQueue::ExecuteStep, Qt::UniqueConnection);
  timer_.start(intervalMs);
}

void AnimationQueue::Enqueue(std::function<bool(int)>&& step, std::function<void(bool)>&& done) {
  queue_.push_back(Item{std::move(step), std::move(done), 0, false});
}

void AnimationQueue::ExecuteStep() {
  if (queue_.empty()) return;
  Item& front = queue_.front();
  const bool more = front.step(front.stepIndex);
  ++front.stepIndex;
  if (more && !front.cancelled) return;
  front.done(front.cancelled);
  // The completion may have queued more animations; they went to the back, so the
  // front is still the item that just ended.
  queue_.pop_front();
}

void AnimationQueue::Cancel(bool all) {
  if (queue_.empty()) return;
  if (!all) {
    queue_.front().cancelled = true;
    return;
  }
  for (Item& item : queue_) item.cancelled = true;
}

}  // namespace vornsys
