/*
 * Reads the three beam-EQ values of one table entry from XML and blends two sets of them component
 * by component; mean is the blend at one half.
 */
#include "acoustics/data/EQValues.h"

#include "acoustics/data/XmlText.h"

namespace vornsys::acoustics {

EQCoefficients EQValues::read(const juce::XmlElement* entry) {
  EQCoefficients c;
  c.lowCut = XmlText::number(XmlText::childText(entry, "LowCutFreq"));
  c.tilt = XmlText::number(XmlText::childText(entry, "Tilt"));
  c.boostOrCut = XmlText::number(XmlText::childText(entry, "BoostOrCut"));
  return c;
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so t = 1.5 extrapolates: a lowCut of 100
// blended toward 200 gives 250.
EQCoefficients EQValues::lerp(const EQCoefficients& a, const EQCoefficients& b, double t) {
  return {a.lowCut + (b.lowCut - a.lowCut) * t, a.tilt + (b.tilt - a.tilt) * t,
          a.boostOrCut + (b.boostOrCut - a.boostOrCut) * t};
}

EQCoefficients EQValues::mean(const EQCoefficients& a, const EQCoefficients& b) { return lerp(a, b, 0.5); }

}  // namespace vornsys::acoustics
