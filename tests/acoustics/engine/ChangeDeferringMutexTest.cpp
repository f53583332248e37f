/*
 * Tests ChangeDeferringMutex, a mutex that the same thread may lock again and that holds back each
 * change queued with raiseAfterUnlock until the outermost lock is released, then raises the queued
 * changes to the PropChange listeners in queue order. FreeMutexProbe records every change it hears
 * and whether a second thread could take the mutex at that moment. The first test nests two locks
 * and queues three changes. The second test has a listener that locks again and queues a change of
 * its own.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "acoustics/engine/ChangeDeferringMutex.h"
#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeListener.h"

namespace vornsys::acoustics {
namespace {

// Records each change it hears and whether another thread could take the mutex then.
class FreeMutexProbe : public PropChangeListener {
 public:
  explicit FreeMutexProbe(ChangeDeferringMutex& mutex) : mutex_(mutex) {}
  void onPropChange(PropChange::ChangeType kind) override {
    kinds.push_back(kind);
    // The try runs on another thread because this thread may take the mutex again while holding
    // it, so a try here would succeed either way; get() waits, so each result lines up with its
    // change.
    auto tryOnOtherThread = std::async(std::launch::async, [this] {
      if (!mutex_.try_lock()) return false;
      mutex_.unlock();
      return true;
    });
    freeWhenTold.push_back(tryOnOtherThread.get());
  }
  std::vector<PropChange::ChangeType> kinds;
  std::vector<bool> freeWhenTold;

 private:
  ChangeDeferringMutex& mutex_;
};

TEST(ChangeDeferringMutexTest, ChangesAreRaisedInOrderOnlyAfterTheOutermostUnlock) {
  ChangeDeferringMutex mutex;
  PropChange first;
  PropChange second;
  FreeMutexProbe probe(mutex);
  first.addListener(&probe);
  second.addListener(&probe);
  {
    std::lock_guard<ChangeDeferringMutex> outer(mutex);
    {
      std::lock_guard<ChangeDeferringMutex> inner(mutex);
      // Releasing the inner guard leaves the outer one held, so this change stays queued.
      mutex.raiseAfterUnlock(first, PropChange::ChangeBeam);
    }
    mutex.raiseAfterUnlock(second, PropChange::ChangeGain);
    // The same object and kind queued twice is raised twice: the expected list keeps both
    // ChangeBeam entries.
    mutex.raiseAfterUnlock(first, PropChange::ChangeBeam);
    EXPECT_TRUE(probe.kinds.empty()) << "nothing is raised while the mutex is held";
  }
  EXPECT_EQ(probe.kinds, (std::vector<PropChange::ChangeType>{PropChange::ChangeBeam, PropChange::ChangeGain,
                                                              PropChange::ChangeBeam}));
  // Each true shows the mutex was already free when that listener was called.
  EXPECT_EQ(probe.freeWhenTold, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(first.hasAnythingChanged());
  EXPECT_TRUE(second.hasAnythingChanged());
  first.removeListener(&probe);
  second.removeListener(&probe);
}

// A listener that changes the object again queues a change of its own, raised after
// that listener's own unlock, not lost and not raised under the mutex.
TEST(ChangeDeferringMutexTest, AChangeRaisedByAListenerIsRaisedToo) {
  ChangeDeferringMutex mutex;
  PropChange changes;
  struct Relock : PropChangeListener {
    ChangeDeferringMutex* mutex = nullptr;
    PropChange* changes = nullptr;
    int heard = 0;
    void onPropChange(PropChange::ChangeType) override {
      // Only the first call locks and queues again; without this, every raised change would queue
      // another without end.
      if (++heard > 1) return;
      std::lock_guard<ChangeDeferringMutex> guard(*mutex);
      mutex->raiseAfterUnlock(*changes, PropChange::ChangeBeam);
    }
  } relock;
  relock.mutex = &mutex;
  relock.changes = &changes;
  changes.addListener(&relock);
  {
    std::lock_guard<ChangeDeferringMutex> guard(mutex);
    mutex.raiseAfterUnlock(changes, PropChange::ChangeBeam);
  }
  // 2 means the change queued inside the listener was raised once the listener's own guard was
  // released.
  EXPECT_EQ(relock.heard, 2);
  changes.removeListener(&relock);
}

}  // namespace
}  // namespace vornsys::acoustics
