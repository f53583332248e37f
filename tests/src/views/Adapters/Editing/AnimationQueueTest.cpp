#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "src/views/Adapters/AnimationQueue.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

// Ticks are driven by hand, so the rules are checked without waiting on the timer.
// Every call is written to one journal: "<name>:<step index>" for steps,
// "<name>:done(<cancelled>)" for completions.
class AnimationQueueTest : public ::testing::Test {
 protected:
  // An animation that answers true for its first `moreSteps` steps, then false.
  void Enqueue(QString const& name, int moreSteps) {
    queue_.Enqueue(
        [this, name, moreSteps](int index) {
          journal_ << QString("%1:%2").arg(name).arg(index);
          return index < moreSteps;
        },
        [this, name](bool cancelled) {
          journal_ << QString("%1:done(%2)").arg(name).arg(cancelled ? "true" : "false");
        });
  }

  void Tick(int count) {
    for (int i = 0; i < count; ++i) queue_.ExecuteStep();
  }

  AnimationQueue queue_;
  QStringList journal_;
};

TEST_F(AnimationQueueTest, AnimationsRunOneAfterAnotherOneStepPerTick) {
  Enqueue("a", 0);  // finished at once
  Enqueue("b", 3);  // true three times, then false
  Tick(6);
  EXPECT_EQ(journal_, QStringList({"a:0", "a:done(false)", "b:0", "b:1", "b:2", "b:3", "b:done(false)"}));
}

TEST_F(AnimationQueueTest, CancellingTheFrontGivesItOneMoreStep) {
  Enqueue("a", 100);
  Enqueue("b", 1);
  Tick(1);
  queue_.Cancel(false);
  Tick(4);
  EXPECT_EQ(journal_, QStringList({"a:0", "a:1", "a:done(true)", "b:0", "b:1", "b:done(false)"}));
}

TEST_F(AnimationQueueTest, CancellingAllEndsEachAsItReachesTheFront) {
  Enqueue("a", 100);
  Enqueue("b", 100);
  queue_.Cancel(true);
  Tick(3);
  EXPECT_EQ(journal_, QStringList({"a:0", "a:done(true)", "b:0", "b:done(true)"}));
}

TEST_F(AnimationQueueTest, CancelAndTicksOnAnEmptyQueueDoNothing) {
  queue_.Cancel(true);
  queue_.Cancel(false);
  Tick(2);
  Enqueue("a", 0);  // a later animation is not cancelled by the earlier calls
  Tick(1);
  EXPECT_EQ(journal_, QStringList({"a:0", "a:done(false)"}));
}

TEST_F(AnimationQueueTest, ACompletionMayQueueTheNextAnimation) {
  queue_.Enqueue(
      [this](int index) {
        journal_ << QString("a:%1").arg(index);
        return false;
      },
      [this](bool) {
        journal_ << "a:done";
        Enqueue("b", 0);
      });
  Tick(3);
  EXPECT_EQ(journal_, QStringList({"a:0", "a:done", "b:0", "b:done(false)"}));
}

TEST(AnimationQueueLifetimeTest, DestructionCallsNoWaitingAnimation) {
  int calls = 0;
  {
    AnimationQueue queue;
    queue.Enqueue(
        [&](int) {
          ++calls;
          return true;
        },
        [&](bool) { ++calls; });
    queue.Enqueue(
        [&](int) {
          ++calls;
          return false;
        },
        [&](bool) { ++calls; });
  }
  EXPECT_EQ(calls, 0);
}

// The timer drives the ticks once initialised. A second Initialize must neither restart
// the timer with its (here hour-long) interval nor connect the tick a second time, which
// would run two steps in one timeout.
TEST(AnimationQueueTimerTest, SecondInitializeKeepsTheFirstTimer) {
  AnimationQueue queue;
  int steps = 0;
  bool tickOpen = false;
  bool twoStepsInOneTick = false;
  queue.Enqueue(
      [&](int) {
        if (tickOpen) twoStepsInOneTick = true;
        tickOpen = true;
        // Runs once control is back in the event loop, after this timeout's slots.
        QMetaObject::invokeMethod(
            &queue, [&] { tickOpen = false; }, Qt::QueuedConnection);
        ++steps;
        return true;
      },
      [](bool) {});
  queue.Initialize(1);
  queue.Initialize(3600000);

  QElapsedTimer waited;
  waited.start();
  while (steps < 5 && waited.elapsed() < testing::kSettleMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_GE(steps, 5);
  EXPECT_FALSE(twoStepsInOneTick);
}

}  // namespace
}  // namespace vornsys
