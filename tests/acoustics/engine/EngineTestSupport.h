#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/ISurface.h"

namespace vornsys::acoustics::testsupport {

// Records the calculation callbacks in order; tests wait on it for what they expect.
class RecordingListener : public CalcListener {
 public:
  void OnCalcStart() override { record("start"); }
  void OnCalcEnd(bool cancelled) override { record(cancelled ? "cancelled" : "end"); }
  void OnData(std::uint64_t id) override {
    if (onData) onData(id);
    record("data " + std::to_string(id));
  }
  void OnCalcError(const std::string& what) override { record("error " + what); }

  std::vector<std::string> events() const;
  int count(const std::string& event) const;
  // Waits until the event was seen that many times; false after the time-out.
  bool waitFor(const std::string& event, int times = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  void clear();

  std::function<void(std::uint64_t)> onData;

 private:
  void record(const std::string& event);
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> events_;
};

// Stands in for the sleep of the engine's settle wait: each step lasts until the test
// ends it, so the test says which changes fall into which step instead of racing the
// clock. Must outlive the engine it is given to.
class SettleSteps {
 public:
  // The engine's side, on the top job's thread: one step; returns when the test ends it
  // or the job is told to stop.
  void step(const std::atomic<bool>& cancel);
  // Waits until the engine has begun that many steps in all; false after the time-out.
  bool waitForBegun(int count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Ends the step the engine is in (the test waits for it to begin first).
  void endStep();
  int begun() const;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  int begun_ = 0;
  int ended_ = 0;
};

// The change stamp counts milliseconds: returns once the clock has moved on, so that a
// change made now gets a stamp of its own, unlike every change made before.
void NextMillisecond();

// A wall at x = position across the whole venue.
class Wall : public ISurface {
 public:
  explicit Wall(double position, bool throws = false) : position_(position), throws_(throws) {}
  bool hitTest(const math::Ray& ray, double maxDistance) const override;

 private:
  double position_;
  bool throws_;
};

std::shared_ptr<FieldPoints> MakePoints(const std::vector<math::Vec3>& positions, std::uint64_t firstId = 1);
// n points on a line in front of the array, x from 2 m to 40 m at height z.
std::shared_ptr<FieldPoints> MakeLine(std::size_t n, double z = -1.5, std::uint64_t firstId = 1);

}  // namespace vornsys::acoustics::testsupport
