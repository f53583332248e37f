/*
 * Converts SPL band modes and grid resolutions to and from texts and lists the combo-box choices.
 * Frequency labels and centres come from the acoustics library's coverage-map table, which is
 * found by casting a Mode straight to acoustics::Bandwidth. The text tables are std::map objects
 * keyed by int, so they iterate in numeric order, not in combo order.
 */
#include "src/data/SplTypes.h"

#include <cmath>
#include <map>

#include "acoustics/math/CoverageMapFreqs.h"

namespace vornsys {

namespace {

const std::map<int, QString>& ModeTexts() {
  static const std::map<int, QString> texts{{SplTypes::VocalBands, "Vocal Bands"},
                                            {SplTypes::AllBands, "All Bands"},
                                            {SplTypes::Octave, "Octave"},
                                            {SplTypes::ThirdOctave, "1/3 Octave"}};
  return texts;
}

const std::map<int, QString>& ResolutionTexts() {
  static const std::map<int, QString> texts{
      {SplTypes::High, "High"}, {SplTypes::Medium, "Medium"}, {SplTypes::Low, "Low"}};
  return texts;
}

const acoustics::CoverageMapFreqs* BandList(SplTypes::Mode mode) {
  const auto& table = acoustics::getCoverageMapFreqs();
  auto it = table.find(static_cast<acoustics::Bandwidth>(mode));
  return it == table.end() ? nullptr : &it->second;
}

// The registration runs during static initialization of this file and makes the qualified name
// known to Qt's meta-type system.
const int kModeTypeId = qRegisterMetaType<SplTypes::Mode>("vornsys::SplTypes::Mode");

}  // namespace

// Both sides are lowered, so "octave" finds Octave; an unmatched text yields the value 0.
SplTypes::Mode SplTypes::modeFromString(const QString& text) {
  const QString lower = text.toLower();
  for (const auto& [mode, modeText] : ModeTexts()) {
    if (modeText.toLower() == lower) return static_cast<Mode>(mode);
  }
  return static_cast<Mode>(0);
}

QString SplTypes::modeToString(Mode mode) { return ModeTexts().at(mode); }

QStringList SplTypes::modeComboOptions() { return {"Octave", "1/3 Octave", "All Bands", "Vocal Bands"}; }

QStringList SplTypes::frequencyComboOptions(Mode mode) {
  QStringList options;
  // A mode without an entry in the table gives an empty list.
  if (const auto* bands = BandList(mode)) {
    for (const std::string& label : bands->labels()) options << QString::fromStdString(label);
  }
  return options;
}

double SplTypes::frequencyToDoubleHz(Mode mode, const QString& label) {
  const auto* bands = BandList(mode);
  if (!bands) return 0.0;
  const std::string wanted = label.toStdString();
  // Labels and centres pair up by index; an unknown mode or label gives 0.0.
  for (std::size_t i = 0; i < bands->labels().size(); ++i) {
    if (bands->labels()[i] == wanted) return bands->nominalCentres()[i];
  }
  return 0.0;
}

QString SplTypes::frequencyToString(Mode mode, double hz) {
  const auto* bands = BandList(mode);
  if (!bands) return QString();
  const auto& centres = bands->nominalCentres();
  const auto& labels = bands->labels();
  double largest = 0.0;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (centres[i] == hz) return QString::fromStdString(labels[i]);
    largest = std::fmax(largest, centres[i]);
  }
  // No exact match: the nearest centre, but only one nearer than the largest centre.
  double best = largest;
  QString answer;
  // Take centres 125, 250 and 500 with hz 300, so largest is 500. The distances 175 and then 50
  // each win; 200 does not, so the 250 label is returned. For hz 1200 every distance is at least
  // 700, none beats 500, and the result is empty. Equal distances keep the earlier band.
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const double distance = std::fabs(centres[i] - hz);
    if (distance < best) {
      best = distance;
      answer = QString::fromStdString(labels[i]);
    }
  }
  return answer;
}

QStringList SplTypes::resolutionComboOptions() { return {"High", "Medium", "Low"}; }

SplTypes::Resolution SplTypes::resolutionFromString(const QString& text) {
  const QString lower = text.toLower();
  for (const auto& [value, resolutionText] : ResolutionTexts()) {
    if (resolutionText.toLower() == lower) return static_cast<Resolution>(value);
  }
  return NoResolution;
}

QString SplTypes::resolutionToString(Resolution resolution) {
  auto it = ResolutionTexts().find(resolution);
  // Any value without a text, NoResolution included, reads as Medium.
  return it == ResolutionTexts().end() ? QString("Medium") : it->second;
}

SplTypes::Resolution SplTypes::resolutionFromDouble(double spacing) {
  // The comparisons are exact, so 0.75 or 1.5 give NoResolution.
  if (spacing == 0.5) return High;
  if (spacing == 1.0) return Medium;
  if (spacing == 2.0) return Low;
  return NoResolution;
}

double SplTypes::resolutionToDouble(Resolution resolution) {
  // Switching on the unsigned value sends negative values to the default case.
  switch (static_cast<unsigned>(resolution)) {
    case High:
      return 0.5;
    case Medium:
      return 1.0;
    case Low:
      return 2.0;
    default:
      return 0.0;
  }
}

double SplTypes::defaultResolution() { return resolutionToDouble(Medium); }

bool SplTypes::isValidResolution(double spacing) { return resolutionFromDouble(spacing) != NoResolution; }

}  // namespace vornsys
