#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace vornsys::acoustics {
class IVornAcoustics;
}

namespace vornsys {

// Holder of the one acoustics engine the scene uses (engine 0 of the engine factory).
// The venue, the engine handler and the panels are given a host and ask it for the
// current engine each time, because the engine is replaced with every new project.
// The application object owns the process's host.
class EngineHost {
 public:
  EngineHost();
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // Gets engine 0 from the factory; true when there is one.
  bool CreateEngine();
  // Destroys engine 0, gets a fresh one and then runs the replacement hook, so whoever
  // listens to the engine can reconnect; true when an engine exists afterwards.
  bool RecreateEngine();
  // Lets go of the engine and destroys engine 0.
  void ReleaseEngine();

  // Read on the engine handler's and the engine's threads too, so the pointer is loaded
  // and replaced atomically.
  std::shared_ptr<acoustics::IVornAcoustics> engine() const;

  // Runs on the thread that replaced the engine, after the fresh engine is in place.
  void setOnEngineReplaced(std::function<void()> hook);

 private:
  void setEngine(std::shared_ptr<acoustics::IVornAcoustics> engine);

  std::shared_ptr<acoustics::IVornAcoustics> engine_;
  std::function<void()> onEngineReplaced_;
  mutable std::mutex hookMutex_;
};

}  // namespace vornsys
