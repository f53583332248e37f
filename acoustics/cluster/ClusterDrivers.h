#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "acoustics/math/Arrival.h"
#include "acoustics/math/ArrivalBands.h"
#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/MemoryBlock.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

class LoudspeakerClusterImpl;
class Polar;

// The audible drivers of one cluster as one arrivals call sees them: everything that
// doesn't change from point to point (world-to-driver transforms, directivity data,
// gains, beam EQ, cap, environment) is read once, so the per-point work is one
// transform, one directivity lookup and a few passes over the bands.
class ClusterDrivers {
 public:
  explicit ClusterDrivers(const LoudspeakerClusterImpl& cluster);

  // Appends this cluster's arrivals at one point, in the order module, driver, beam.
  void addArrivals(const math::Vector3T<double>& point, std::vector<Arrival>& out) const;
  // The same arrivals, in the same order and with the same numbers, as band rows: the
  // engine's way, which takes no memory per point once the rows have grown.
  void addBands(const math::Vector3T<double>& point, ArrivalBands& out) const;
  // How many arrivals one point gets at most.
  std::size_t arrivalsPerPoint() const;

 private:
  struct Driver {
    math::Matrix4x4T<double> worldToDriver;
    std::shared_ptr<const Polar> polar;
    double gain = 1.0;                  // driver gain factor times cluster gain, magnitude
    std::vector<CepstralBasis> beamEQ;  // one per beam; empty when the cluster has none
    // The beam EQ as the combination applies it: magnitudes and delays (s), beam after
    // beam; an EQ without values leaves the response as it is (factor 1, delay 0).
    std::vector<double> beamMagnitude;
    std::vector<double> beamDelay;
  };

  void addDriver(const LoudspeakerClusterImpl& cluster, const math::Matrix4x4T<double>& clusterInv,
                 const math::Matrix4x4T<double>& moduleInv, std::uint64_t moduleIndex,
                 const std::shared_ptr<class Transducer>& transducer, double clusterGain, std::size_t beams);
  bool driverResponse(const Driver& driver, const math::Vector3T<double>& local, CepstralBasis& response) const;

  std::vector<Driver> drivers_;
  double speedOfSoundInv_ = 0.0;
  MemoryBlock<double> airLoss_;  // dB per metre per band; empty: no absorption
  double delaySeconds_ = 0.0;
  double cap_ = 1.0;
};

}  // namespace vornsys::acoustics
