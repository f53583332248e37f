#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vornsys::acoustics {

class BeamConstraints;

// One steered beam of a column array: turns the aiming settings held by its constraints
// into a delay and a shading gain per driver.
class BeamSteer {
 public:
  enum BeamAlgorithm : int {
    SymmetricGainDelay = 1,  // "Symmetric Gain+Delay"
    AsymmetricDelay = 2,     // "Asymmetric Delay"
    AsymmetricSpiral = 3,    // "Asymmetric Spiral"
  };

  // Reference height that driver positions are measured from; other values shift nothing.
  enum OffsetType : int { OffsetBottom = 0, OffsetCenter = 1, OffsetTop = 2 };

  // One record per driver of the column, top module first.
  struct DriverInfo {
    double position = 0.0;     // height along the column in metres
    double steerDelay = 0.0;   // seconds
    double spreadDelay = 0.0;  // seconds
    double delay = 0.0;        // final delay in seconds; the smallest is 0
    double gain = 1.0;         // linear shading; 0 means unshaded (read as 1)
    std::uint64_t transducerIndex = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t moduleIndex = std::numeric_limits<std::uint64_t>::max();
  };

  virtual ~BeamSteer() {}

  virtual std::uint32_t getMinModuleCount() const { return 1; }
  virtual std::uint32_t getMaxModuleCount() const { return 3; }
  virtual std::shared_ptr<BeamConstraints> getConstraints() const = 0;
  virtual std::vector<DriverInfo> getDriverInformation() const = 0;
  virtual std::uint32_t getNumDrivers() const = 0;
  virtual std::uint32_t getNumLoudspeakers() const = 0;
  virtual BeamAlgorithm getAlgorithm() const = 0;
  virtual void calculateBeam() = 0;
  virtual double getBeamGain() const = 0;
  virtual void setBeamGain(double gainDb) = 0;
  virtual double getMinBeamGain() const = 0;
  virtual double getMaxBeamGain() const = 0;
  virtual double getArrayEqGain() const = 0;
  virtual double getArrayEqFreq() const = 0;
  virtual double getArrayEqTilt() const = 0;
  virtual void setModuleCount(unsigned count) = 0;
};

}  // namespace vornsys::acoustics
