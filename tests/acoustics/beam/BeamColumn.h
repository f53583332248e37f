#pragma once

#include <memory>
#include <string>
#include <vector>

#include "acoustics/beam/BeamSteerImpl.h"
#include "acoustics/data/EQRequestDataSpiral.h"
#include "acoustics/data/EQRequestDataSpread.h"
#include "acoustics/data/IEQData.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/Transducer.h"

namespace vornsys::acoustics::testing {

constexpr double kModuleLength = 0.984;
constexpr int kDriversPerModule = 12;
constexpr double kDriverPitch = kModuleLength / kDriversPerModule;

// A module whose drivers sit at the given heights (module frame, top first).
inline std::shared_ptr<LoudspeakerImpl> makeModule(int index, double height,
                                                   const std::vector<double>& driverHeights) {
  auto module = std::make_shared<LoudspeakerImpl>();
  module->setIndex(index);
  module->setLocation({0.0, 0.0, height});
  for (size_t k = 0; k < driverHeights.size(); ++k) {
    auto driver = std::make_shared<Transducer>("HF" + std::to_string(k), static_cast<int>(k), 0, 0);
    driver->setLocation({0.02, 0.0, driverHeights[k]});
    module->addChild(driver);
  }
  return module;
}

// Twelve drivers evenly spread over the cabinet, centred on the module's origin.
inline std::vector<double> evenDriverHeights(int count = kDriversPerModule) {
  std::vector<double> heights;
  for (int k = 0; k < count; ++k) heights.push_back(((count - 1) / 2.0 - k) * kDriverPitch);
  return heights;
}

// A column of stacked modules, top module first, each one module length below the last.
struct Column {
  explicit Column(int modules, int driversPerModule = kDriversPerModule) {
    for (int m = 0; m < modules; ++m) {
      this->modules.push_back(makeModule(m, -m * kModuleLength, evenDriverHeights(driversPerModule)));
    }
  }
  // What the cluster does: re-feed the modules, then calculate.
  void feed(BeamSteerImpl& beam) const {
    beam.clearLoudspeakers();
    for (const auto& module : modules) beam.addLoudspeaker(module.get());
    beam.calculateBeam();
  }
  void setTables(const LoudspeakerImpl::EQTables& tables) {
    for (auto& module : modules) module->setBeamEQTables(tables);
  }
  std::vector<std::shared_ptr<LoudspeakerImpl>> modules;
};

// A beam-EQ table with a fixed answer that remembers what it was asked.
class FixedEqTable : public IEQData {
 public:
  explicit FixedEqTable(EQCoefficients answer) : answer_(answer) {}
  EQCoefficients getCoeffcients(IEQRequestData* request) override {
    ++requests;
    last = request;
    if (auto spread = dynamic_cast<EQRequestDataSpread*>(request)) lastSpread = *spread;
    if (auto spiral = dynamic_cast<EQRequestDataSpiral*>(request)) lastSpiral = *spiral;
    return answer_;
  }
  int requests = 0;
  IEQRequestData* last = nullptr;
  EQRequestDataSpread lastSpread;
  EQRequestDataSpiral lastSpiral;

 private:
  EQCoefficients answer_;
};

}  // namespace vornsys::acoustics::testing
