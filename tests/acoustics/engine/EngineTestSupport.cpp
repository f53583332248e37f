/*
 * Implements the engine test helpers: a listener that logs calculation callbacks, a gate that
 * holds each settle step until the test ends it, a wait for the millisecond clock to move on, a
 * wall surface, and builders for field points. RecordingListener and SettleSteps each pair one
 * mutex with one condition variable. Every writer notifies after changing its list or counters, so
 * that each waiter checks its condition again.
 */
#include "tests/acoustics/engine/EngineTestSupport.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "acoustics/engine/PropChangeCollection.h"

namespace vornsys::acoustics::testsupport {

void RecordingListener::record(const std::string& event) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    events_.push_back(event);
  }
  changed_.notify_all();
}

std::vector<std::string> RecordingListener::events() const {
  std::lock_guard<std::mutex> lock(lock_);
  return events_;
}

int RecordingListener::count(const std::string& event) const {
  std::lock_guard<std::mutex> lock(lock_);
  return static_cast<int>(std::count(events_.begin(), events_.end(), event));
}

bool RecordingListener::waitFor(const std::string& event, int times, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(lock_);
  // The predicate counts every entry in the list, events from before the call included: with times
  // 2, one earlier "end" and one later "end" are enough.
  return changed_.wait_for(lock, timeout, [&] { return std::count(events_.begin(), events_.end(), event) >= times; });
}

void RecordingListener::clear() {
  std::lock_guard<std::mutex> lock(lock_);
  events_.clear();
}

void SettleSteps::step(const std::atomic<bool>& cancel) {
  std::unique_lock<std::mutex> lock(lock_);
  // mine is this step's number, and the step waits until ended_ reaches it. Example: with begun_ 1
  // and ended_ 0 the step waits, and endStep raises ended_ to 1, which lets it return.
  const int mine = ++begun_;
  changed_.notify_all();
  // The pool sets the cancel flag without telling anyone, so it is looked at now and then.
  while (ended_ < mine && !cancel.load()) changed_.wait_for(lock, std::chrono::milliseconds(1));
  ended_ = std::max(ended_, mine);  // a cancelled step counts as ended
}

bool SettleSteps::waitForBegun(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(lock_);
  return changed_.wait_for(lock, timeout, [&] { return begun_ >= count; });
}

void SettleSteps::endStep() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    ++ended_;
  }
  changed_.notify_all();
}

int SettleSteps::begun() const {
  std::lock_guard<std::mutex> lock(lock_);
  return begun_;
}

// Busy-yields until nowMilliseconds returns a value other than the one read on entry.
void NextMillisecond() {
  const std::uint64_t now = PropChangeCollection::nowMilliseconds();
  while (PropChangeCollection::nowMilliseconds() == now) std::this_thread::yield();
}

bool Wall::hitTest(const math::Ray& ray, double maxDistance) const {
  if (throws_) throw std::runtime_error("surface test failed");
  // A ray parallel to the plane never hits it, and this check also keeps the next line from
  // dividing by zero.
  if (ray.direction.x == 0.0) return false;
  // t is measured in lengths of the direction vector. Example: origin x 0, direction x 1 and a
  // wall at 3 give t 3, which hits for maxDistance 3.5 but not for 3.
  const double t = (position_ - ray.origin.x) / ray.direction.x;
  return t > 0.0 && t < maxDistance;
}

std::shared_ptr<FieldPoints> MakePoints(const std::vector<math::Vec3>& positions, std::uint64_t firstId) {
  auto points = std::make_shared<FieldPoints>();
  std::vector<FieldPoint> list;
  // Ids count up from firstId in list order: three points with firstId 0 get ids 0, 1 and 2.
  for (const auto& p : positions) list.push_back({p.x, p.y, p.z, firstId++});
  points->setPoints(std::move(list));
  return points;
}

std::shared_ptr<FieldPoints> MakeLine(std::size_t n, double z, std::uint64_t firstId) {
  std::vector<math::Vec3> positions;
  for (std::size_t i = 0; i < n; ++i) {
    // x is spread evenly from 2 to 40 (n 20 gives steps of 2), and a single point sits at x 10. y
    // cycles through seven values from -1.0 to 0.8.
    const double x = n > 1 ? 2.0 + 38.0 * double(i) / double(n - 1) : 10.0;
    positions.emplace_back(x, 0.3 * double(i % 7) - 1.0, z);
  }
  return MakePoints(positions, firstId);
}

}  // namespace vornsys::acoustics::testsupport
