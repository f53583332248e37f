#pragma once

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "acoustics/math/Arrival.h"
#include "acoustics/math/ArrivalsSumCrossPower.h"
#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/DataSet.h"
#include "acoustics/math/FrequencyMask.h"

namespace vornsys::acoustics {

// Power spectra of a set of receiver points, filled by several summation jobs at once
// (each on its own index range) and read as levels once published.
class DataSetImpl : public DataSet {
 public:
  using Levels = std::vector<std::pair<unsigned long long, double>>;
  using PointArrivals = std::vector<std::pair<unsigned long long, std::vector<Arrival>>>;

  struct Entry {
    unsigned long long id = 0;
    // Power per band (Gain 1). An entry no job has filled holds zero power, so it reads
    // as silence, never as a level.
    CepstralBasis response{CepstralBasis::GainPower, CepstralBasis::TimeDelay};
  };

  DataSetImpl() = default;

  // Sums the points [first, min(last, n)) of the list; maxArrivals, the most arrivals at
  // any one point, sets how often the loop checks cancel and yields the processor.
  void sumArrivalData(PointArrivals& arrivals, unsigned long first, unsigned long last,
                      const std::atomic<bool>& cancel, const unsigned long& maxArrivals);

  // Bandwidth 3: the third-octave band of the frequency; 1: its octave (three bands);
  // -2: the bands 800 Hz to 5 kHz; -1: all bands. Any other bandwidth has no levels and
  // gives an empty answer.
  void GetSPL(Levels& out, Bandwidth bandwidth, double frequencyHz) override;
  void GetMinMax(double& min, double& max) override;

  void sumBands(Levels& out, const FrequencyMask& mask) const;
  void sumOctaves(Levels& out, double frequencyHz) const;
  void copyThirds(Levels& out, double frequencyHz) const;

  const std::vector<Entry>& getResults() const { return results_; }

 private:
  void resizeResults(size_t count);
  void resetLevels(Levels& out) const;

  std::vector<Entry> results_;
  double minLevel_ = 0.0;
  double maxLevel_ = 0.0;
  ArrivalsSumCrossPower summer_;
  std::recursive_timed_mutex lock_;
};

}  // namespace vornsys::acoustics
