#pragma once

#include <memory>

namespace vornsys::acoustics {

class IVornAcoustics;

// The process-wide registry of engines; the application uses engine 0.
class EngineFactory {
 public:
  using EngineId = int;

  static std::shared_ptr<IVornAcoustics> GetEngine(EngineId id);
  // Drops the registry's reference; the engine goes when its last holder lets go.
  static void DestroyEngine(EngineId id);
};

}  // namespace vornsys::acoustics
