#pragma once

#include "acoustics/data/EQCoefficients.h"

namespace juce {
class XmlElement;
}

namespace vornsys::acoustics {

// The three values of one table entry and the arithmetic on them.
class EQValues {
 public:
  // "LowCutFreq", "Tilt" and "BoostOrCut" below the element; 0 when absent.
  static EQCoefficients read(const juce::XmlElement* entry);
  static EQCoefficients lerp(const EQCoefficients& a, const EQCoefficients& b, double t);
  static EQCoefficients mean(const EQCoefficients& a, const EQCoefficients& b);
};

}  // namespace vornsys::acoustics
