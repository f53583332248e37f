#pragma once

#include <map>
#include <unordered_map>

#include "acoustics/data/IEQData.h"

namespace juce {
class XmlElement;
}

namespace vornsys::acoustics {

// Beam-EQ table of the symmetric spread beam: shading -> module count -> spread angle.
// Answers interpolate linearly in the angle and hold the end values outside the range.
class EQDataSpread : public IEQData {
 public:
  using AngleMap = std::map<double, EQCoefficients>;
  using ModuleMap = std::unordered_map<int, AngleMap>;

  EQDataSpread();
  EQCoefficients getCoeffcients(IEQRequestData* request) override;

  void populateDataFromXML(juce::XmlElement* root);
  // Whether the table holds at least one angle for this shading and module count.
  bool hasModules(bool shading, int modules) const;
  void fillData(juce::XmlElement* root, bool shading);

  const std::unordered_map<bool, ModuleMap>& getData() const { return data_; }

 private:
  std::unordered_map<bool, ModuleMap> data_;
};

}  // namespace vornsys::acoustics
