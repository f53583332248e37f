#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <list>

namespace vornsys {

// Step-wise animations run one after another on the user-interface thread: only the
// front one advances, one step per timer tick, and each ends with its completion.
class AnimationQueue : public QObject {
  Q_OBJECT

 public:
  struct Item {
    std::function<bool(int)> step;   // true: call again on the next tick
    std::function<void(bool)> done;  // argument: the animation was cancelled
    int stepIndex = 0;
    bool cancelled = false;
  };

  AnimationQueue();
  // Drops waiting animations without calling them: their owners may already be gone.
  ~AnimationQueue() override;

  // Starts the ticks; while they run a second call changes nothing.
  void Initialize(int intervalMs);
  // Both functions must be callable.
  void Enqueue(std::function<bool(int)>&& step, std::function<void(bool)>&& done);
  // One tick: one step of the front animation, which ends when it answers false or was
  // cancelled.
  void ExecuteStep();
  // Marks the front animation, or all of them; each still gets one more step before its
  // completion reports the cancellation.
  void Cancel(bool all);

 private:
  QTimer timer_;
  std::list<Item> queue_;
};

}  // namespace vornsys
