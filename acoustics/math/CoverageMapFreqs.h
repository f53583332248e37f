#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/OctaveBand.h"

namespace vornsys::acoustics {

// The band list of one band model: exact and nominal centres, display labels and band edges.
// The four lists always have the same length (a mismatch at construction leaves all empty).
class CoverageMapFreqs {
 public:
  CoverageMapFreqs() = default;
  CoverageMapFreqs(Bandwidth bandwidth, const std::string& name, std::vector<double> centres,
                   std::vector<double> nominalCentres, std::vector<std::string> labels,
                   std::vector<OctaveBand> bands);
  virtual ~CoverageMapFreqs() = default;
  CoverageMapFreqs(const CoverageMapFreqs&) = default;
  CoverageMapFreqs& operator=(const CoverageMapFreqs&) = default;

  Bandwidth bandwidth() const { return bandwidth_; }
  const std::string& name() const { return name_; }
  const std::vector<double>& centres() const { return centres_; }
  const std::vector<double>& nominalCentres() const { return nominalCentres_; }
  const std::vector<std::string>& labels() const { return labels_; }
  const std::vector<OctaveBand>& bands() const { return bands_; }

  // Base-10 fractional-octave centres with bandsPerOctave bands per octave whose bands lie
  // within [low, high]; exact or nominal (rounded the usual way for band tables).
  static std::vector<double> centerFrequencies(int bandsPerOctave, double low, double high, bool nominal);
  static std::vector<OctaveBand> octaveBands(int bandsPerOctave, double low, double high);
  // One label per frequency, or with asRange and exactly two frequencies one "a - b" label.
  static std::vector<std::string> frequencyLabels(const std::vector<double>& frequencies, bool withUnit,
                                                  bool asRange);
  static std::string frequencyLabel(double frequency, bool withUnit);

 private:
  Bandwidth bandwidth_ = Broadband;
  std::string name_;
  std::vector<double> centres_;
  std::vector<double> nominalCentres_;
  std::vector<std::string> labels_;
  std::vector<OctaveBand> bands_;
};

// The band lists of the band models that have one ("Octave", "1/3 Octave", "Vocal Bands",
// "All Bands"), built on first use.
const std::unordered_map<Bandwidth, CoverageMapFreqs>& getCoverageMapFreqs();

// The exact or nominal centres of a band model; an empty list for a model without a table.
const std::vector<double>& lookupBandFrequencies(Bandwidth bandwidth, bool nominal);

}  // namespace vornsys::acoustics
