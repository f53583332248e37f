#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vornsys {

// The vocabulary of the SPL map settings: band mode and grid resolution, their texts,
// the combo-box choices and the centre frequencies of each mode.
class SplTypes {
 public:
  // Values of the acoustics library's band models.
  enum Mode : int { Octave = 1, ThirdOctave = 3, AllBands = -1, VocalBands = -2 };
  // Grid spacing classes; NoResolution answers conversions that match nothing.
  enum Resolution : int { High = 0, Medium = 1, Low = 2, NoResolution = 3 };

  static Mode modeFromString(const QString& text);
  // Only the four modes have a text; any other value throws std::out_of_range.
  static QString modeToString(Mode mode);
  static QStringList modeComboOptions();
  static QStringList frequencyComboOptions(Mode mode);
  static double frequencyToDoubleHz(Mode mode, const QString& label);
  static QString frequencyToString(Mode mode, double hz);
  static QStringList resolutionComboOptions();
  static Resolution resolutionFromString(const QString& text);
  static QString resolutionToString(Resolution resolution);
  static Resolution resolutionFromDouble(double spacing);
  static double resolutionToDouble(Resolution resolution);
  static double defaultResolution();
  static bool isValidResolution(double spacing);
};

}  // namespace vornsys

Q_DECLARE_METATYPE(vornsys::SplTypes::Mode)
