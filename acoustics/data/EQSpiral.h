#pragma once

#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>

#include "acoustics/data/IEQData.h"

namespace juce {
class XmlElement;
}

namespace vornsys::acoustics {

// Beam-EQ table of the spiral beam: module count -> incident angle -> opening angle ->
// distance. Answers snap to the nearest measured point on every axis, never interpolate.
class EQSpiral : public IEQData {
 public:
  using DistanceMap = std::map<double, EQCoefficients>;
  using OpenMap = std::map<double, DistanceMap>;
  using IncidentMap = std::map<double, OpenMap>;

  EQSpiral();
  EQCoefficients getCoeffcients(IEQRequestData* request) override;
  // Whether the table holds any entry for this module count.
  bool hasModules(int modules) const { return data_.count(modules) != 0; }
  void populateDataFromXML(juce::XmlElement* root);

  const std::unordered_map<int, IncidentMap>& getData() const { return data_; }

  // The key of an ordered map nearest to v; halfway takes the larger key. An empty map
  // answers v itself.
  template <typename Map>
  static double nearestKey(const Map& map, double v) {
    if (map.empty()) return v;
    const auto b = map.lower_bound(v);
    if (b == map.end()) return std::prev(b)->first;
    if (b == map.begin()) return b->first;
    const auto a = std::prev(b);
    return std::abs(v - a->first) < std::abs(v - b->first) ? a->first : b->first;
  }

 private:
  std::unordered_map<int, IncidentMap> data_;
};

}  // namespace vornsys::acoustics
