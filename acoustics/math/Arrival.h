#pragma once

#include <cstdint>

#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/MemoryBlock.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// The contribution of one driver at one receiver point: a magnitude and a delay per band,
// plus what the summation derives from them once, at construction: the total delay
// (given delay plus the group delay of the minimum-phase filter with the arrival's
// magnitudes) and the initial phase that keeps each band's phase line continuous.
class Arrival {
 public:
  // Process-wide id counter; never hands out the all-ones value. Safe from any thread.
  static uint64_t getNextUid();

  Arrival(math::Vector3T<double> localPoint, math::Vector3T<double> worldPoint, CepstralBasis response);
  // Copies take a new id; copy assignment keeps the target's id.
  Arrival(const Arrival& other);
  Arrival& operator=(const Arrival& other);
  // Moves take everything over, the id included, and leave the source's blocks empty.
  Arrival(Arrival&& other) noexcept;
  Arrival& operator=(Arrival&& other) noexcept;
  virtual ~Arrival();

  uint64_t getId() const { return id_; }
  // The receiver point in the driver's coordinates and in world coordinates.
  const math::Vector3T<double>& getLocalPoint() const { return localPoint_; }
  const math::Vector3T<double>& getWorldPoint() const { return worldPoint_; }
  // Magnitudes (Gain 0) and delays in seconds (Time 0).
  const CepstralBasis& getResponse() const { return response_; }
  // Seconds per band.
  const MemoryBlock<double>& getTotalDelay() const { return totalDelay_; }
  // Radians per band.
  const MemoryBlock<double>& getInitialPhase() const { return initialPhase_; }

 private:
  void initArrival();

  uint64_t id_;
  math::Vector3T<double> localPoint_;
  math::Vector3T<double> worldPoint_;
  CepstralBasis response_;
  MemoryBlock<double> totalDelay_;
  MemoryBlock<double> initialPhase_;
};

}  // namespace vornsys::acoustics
