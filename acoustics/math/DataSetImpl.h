#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "acoustics/math/Arrival.h"
#include "acoustics/math/ArrivalBands.h"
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

  // Fills the arrivals of one point (by index) into the rows and returns the point's id.
  using PointCollector = std::function<unsigned long long(unsigned long index, ArrivalBands& rows)>;
  // The same summation with the arrivals made point by point into rows the calling
  // thread keeps, so no arrival lists are held and no memory is taken per point: sizes
  // the results to count, then sums the points [first, min(last, count)) with the same
  // cancel checks as above.
  void sumPointBands(unsigned long count, unsigned long first, unsigned long last, const std::atomic<bool>& cancel,
                     unsigned long maxArrivals, const PointCollector& collect);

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
  // The range of the last GetSPL answer, under the lock.
  double minLevel_ = 0.0;
  double maxLevel_ = 0.0;
  ArrivalsSumCrossPower summer_;
  // Guards the size of the results and the range.
  std::recursive_timed_mutex lock_;
};

}  // namespace vornsys::acoustics
