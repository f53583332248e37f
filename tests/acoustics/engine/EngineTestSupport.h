#pragma once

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

// A wall at x = position across the whole venue.
class Wall : public ISurface {
 public:
  explicit Wall(double position, bool throws = false) : position_(position), throws_(throws) {}
  bool hitTest(const math::Ray& ray, double maxDistance) const override;

 private:
  double position_;
  bool throws_;
};

std::shared_ptr<FieldPoints> MakePoints(const std::vector<math::Vec3>& positions,
                                        std::uint64_t firstId = 1);
// n points on a line in front of the array, x from 2 m to 40 m at height z.
std::shared_ptr<FieldPoints> MakeLine(std::size_t n, double z = -1.5, std::uint64_t firstId = 1);

}  // namespace vornsys::acoustics::testsupport
