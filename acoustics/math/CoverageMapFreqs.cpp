/*
 * Builds the band tables the coverage maps use: base-10 fractional-octave centres, their rounded
 * nominal values, display labels and band edges. forEachCentre walks the centre series and hands
 * each kept centre to centerFrequencies or octaveBands, which round it with nominalValue where
 * asked. getCoverageMapFreqs puts four such tables into one map, built once, and
 * lookupBandFrequencies reads centres from it.
 */
#include "acoustics/math/CoverageMapFreqs.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace vornsys::acoustics {

namespace {

// Octave ratio of the base-10 band series.
constexpr double kOctaveRatio = 1.9952623149688795;  // 10^0.3

double nominalValue(double centre, int bandsPerOctave) {
  const double decade = std::pow(10.0, std::trunc(std::log10(centre)) - 1.0);
  double mantissa = centre / decade;  // 10 <= mantissa < 100
  if (bandsPerOctave % 2 != 0) {
    mantissa = std::round(mantissa * 2.0) / 2.0;
    if (mantissa == 79.5) mantissa = 80.0;  // the standard series says 80, not 79.5
  } else if (mantissa < 50.0) {
    mantissa = std::floor(100.0 * mantissa + 0.5) / 100.0;
  } else {
    mantissa = std::floor(10.0 * mantissa + 0.5) / 10.0;
  }
  return decade * mantissa;
}

// Walks the centre series from 1 Hz upward and hands every centre of a band inside
// [low, high] to emit.
void forEachCentre(int bandsPerOctave, double low, double high, const std::function<void(double)>& emit) {
  // There are no centres for a band count that is not positive, a low bound that is not positive
  // or is NaN, or an empty range.
  if (bandsPerOctave <= 0 || !(low > 0.0) || !(low < high)) return;
  const double halfBand = std::pow(kOctaveRatio, 1.0 / (2.0 * bandsPerOctave));
  const bool odd = bandsPerOctave % 2 != 0;
  for (int d = 0;; ++d) {
    // Odd counts put a centre on 1 Hz; even counts shift the whole series by half a band. With 3
    // bands the centres are 10^(0.1 d), and the centre-to-edge factor is 10^0.05, about 1.122.
    const double exponent = odd ? static_cast<double>(d) / bandsPerOctave : (2.0 * d + 1.0) / (2.0 * bandsPerOctave);
    const double centre = std::pow(kOctaveRatio, exponent);
    if (centre > high) return;
    if (centre >= low) emit(centre);
    // A centre at or below high is still emitted when its upper edge passes high, and then the
    // walk stops. For thirds from 31.5 Hz to 16 kHz, 15849 Hz is kept and its edge of 17783 Hz
    // ends the walk, which gives the 28 bands from 31.62 Hz to 15849 Hz.
    if (centre * halfBand > high) return;
  }
}

CoverageMapFreqs fractionalOctaveTable(Bandwidth bandwidth, int bandsPerOctave) {
  // The nominal centres are made once and serve both as the nominal list and as the source of the
  // labels, such as "31.5 Hz".
  const auto nominal = CoverageMapFreqs::centerFrequencies(bandsPerOctave, 31.5, 16000.0, true);
  return CoverageMapFreqs(bandwidth, bandwidthName(bandwidth),
                          CoverageMapFreqs::centerFrequencies(bandsPerOctave, 31.5, 16000.0, false), nominal,
                          CoverageMapFreqs::frequencyLabels(nominal, true, false),
                          CoverageMapFreqs::octaveBands(bandsPerOctave, 31.5, 16000.0));
}

// Makes a single band from low to high with one range label, for example "1 kHz - 4 kHz" for the
// vocal bands.
CoverageMapFreqs rangeTable(Bandwidth bandwidth, double low, double centre, double high) {
  return CoverageMapFreqs(bandwidth, bandwidthName(bandwidth), {centre}, {centre},
                          CoverageMapFreqs::frequencyLabels({low, high}, true, true),
                          {OctaveBand(low, centre, high, centre)});
}

}  // namespace

CoverageMapFreqs::CoverageMapFreqs(Bandwidth bandwidth, const std::string& name, std::vector<double> centres,
                                   std::vector<double> nominalCentres, std::vector<std::string> labels,
                                   std::vector<OctaveBand> bands)
    : bandwidth_(bandwidth),
      name_(name),
      centres_(std::move(centres)),
      nominalCentres_(std::move(nominalCentres)),
      labels_(std::move(labels)),
      bands_(std::move(bands)) {
  const size_t n = centres_.size();
  if (nominalCentres_.size() != n || labels_.size() != n || bands_.size() != n) {
    centres_.clear();
    nominalCentres_.clear();
    labels_.clear();
    bands_.clear();
  }
}

std::vector<double> CoverageMapFreqs::centerFrequencies(int bandsPerOctave, double low, double high, bool nominal) {
  std::vector<double> result;
  forEachCentre(bandsPerOctave, low, high,
                [&](double centre) { result.push_back(nominal ? nominalValue(centre, bandsPerOctave) : centre); });
  return result;
}

std::vector<OctaveBand> CoverageMapFreqs::octaveBands(int bandsPerOctave, double low, double high) {
  std::vector<OctaveBand> result;
  forEachCentre(bandsPerOctave, low, high, [&](double centre) {
    const double halfBand = std::pow(kOctaveRatio, 1.0 / (2.0 * bandsPerOctave));
    result.emplace_back(centre / halfBand, centre, centre * halfBand, nominalValue(centre, bandsPerOctave));
  });
  return result;
}

std::vector<std::string> CoverageMapFreqs::frequencyLabels(const std::vector<double>& frequencies, bool withUnit,
                                                           bool asRange) {
  if (asRange && frequencies.size() == 2) {
    return {frequencyLabel(frequencies[0], withUnit) + " - " + frequencyLabel(frequencies[1], withUnit)};
  }
  std::vector<std::string> result;
  result.reserve(frequencies.size());
  for (double f : frequencies) result.push_back(frequencyLabel(f, withUnit));
  return result;
}

// Uses kilohertz from 1000 Hz on and at most two decimals: none for a whole value, one when the
// fraction rounded to thousandths is a multiple of a tenth, and two otherwise. So 1250 Hz gives
// "1.25 kHz", 31.5 Hz gives "31.5 Hz", and zero, negative or NaN gives an empty label.
std::string CoverageMapFreqs::frequencyLabel(double frequency, bool withUnit) {
  if (!(frequency > 0.0)) return {};
  const bool kilo = frequency >= 1000.0;
  const double value = kilo ? 0.001 * frequency : frequency;
  double whole = 0.0;
  const double fraction = std::modf(value, &whole);
  int decimals = 0;
  if (fraction != 0.0) {
    double tenths = 0.0;
    const double hundredths = std::modf(std::floor(1000.0 * fraction + 0.5) * 0.01, &tenths);
    decimals = hundredths == 0.0 ? 1 : 2;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string label(text);
  if (withUnit) label += kilo ? " kHz" : " Hz";
  return label;
}

const std::unordered_map<Bandwidth, CoverageMapFreqs>& getCoverageMapFreqs() {
  // A function-local static is initialized once, even with concurrent first callers. The map is
  // never changed afterwards, so the references handed out stay valid.
  static const std::unordered_map<Bandwidth, CoverageMapFreqs> table = [] {
    std::unordered_map<Bandwidth, CoverageMapFreqs> t;
    t.emplace(Octave, fractionalOctaveTable(Octave, 1));
    t.emplace(ThirdOctave, fractionalOctaveTable(ThirdOctave, 3));
    t.emplace(VocalBands, rangeTable(VocalBands, 1000.0, 2500.0, 4000.0));
    t.emplace(AllBands, rangeTable(AllBands, 31.5, 8015.75, 16000.0));
    return t;
  }();
  return table;
}

const std::vector<double>& lookupBandFrequencies(Bandwidth bandwidth, bool nominal) {
  static const std::vector<double> none;
  const auto& table = getCoverageMapFreqs();
  const auto found = table.find(bandwidth);
  if (found == table.end()) return none;
  return nominal ? found->second.nominalCentres() : found->second.centres();
}

}  // namespace vornsys::acoustics
