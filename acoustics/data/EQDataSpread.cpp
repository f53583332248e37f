/*
 * Loads beam-EQ entries from XML into nested maps keyed by the shading flag, the module count and
 * a whole-degree angle. A request is answered by exact shading and count lookups followed by
 * linear interpolation over the angle. Every load clears the table and reads both shading
 * sections; a section without a Modules child adds nothing.
 */
#include "acoustics/data/EQDataSpread.h"

#include <juce_core/juce_core.h>

#include "acoustics/data/EQRequestDataSpread.h"
#include "acoustics/data/EQValues.h"
#include "acoustics/data/XmlText.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

EQDataSpread::EQDataSpread() { data_.max_load_factor(1.0f); }

void EQDataSpread::populateDataFromXML(juce::XmlElement* root) {
  // A null root returns before the clear, so the previous table survives.
  if (root == nullptr) return;
  data_.clear();
  fillData(root, true);
  fillData(root, false);
}

void EQDataSpread::fillData(juce::XmlElement* root, bool shading) {
  const juce::XmlElement* part = XmlText::child(root, shading ? "ShadingOn" : "ShadingOff");
  if (XmlText::child(part, "Modules") == nullptr) return;
  for (auto* modules = part->getFirstChildElement(); modules != nullptr; modules = modules->getNextElement()) {
    if (!XmlText::isNamed(modules, "Modules")) continue;
    // A Modules element without a count attribute is filed under one module.
    const int count = XmlText::leadingInt(modules->getStringAttribute("count", "1").toStdString());
    for (auto* angle = modules->getFirstChildElement(); angle != nullptr; angle = angle->getNextElement()) {
      if (!XmlText::isNamed(angle, "Angle")) continue;
      // Whole degrees: a fraction in the attribute is cut off.
      const int degrees = XmlText::leadingInt(angle->getStringAttribute("deg", "0").toStdString());
      ModuleMap& byModules = data_[shading];
      byModules.max_load_factor(1.0f);
      // A repeated count and angle pair overwrites the earlier entry.
      byModules[count][static_cast<double>(degrees)] = EQValues::read(angle);
    }
  }
}

bool EQDataSpread::hasModules(bool shading, int modules) const {
  const auto shadingEntry = data_.find(shading);
  if (shadingEntry == data_.end()) return false;
  const auto modulesEntry = shadingEntry->second.find(modules);
  return modulesEntry != shadingEntry->second.end() && !modulesEntry->second.empty();
}

EQCoefficients EQDataSpread::getCoeffcients(IEQRequestData* request) {
  const auto* spread = dynamic_cast<const EQRequestDataSpread*>(request);
  // A request that is not a spread request, or whose shading or count is absent, gets three zeros.
  if (spread == nullptr) return {};
  const auto shadingEntry = data_.find(spread->shading);
  if (shadingEntry == data_.end()) return {};
  const auto modulesEntry = shadingEntry->second.find(spread->modules);
  if (modulesEntry == shadingEntry->second.end() || modulesEntry->second.empty()) return {};
  const AngleMap& angles = modulesEntry->second;

  const double angle = spread->angleDeg;
  const auto b = angles.lower_bound(angle);
  // Above the last angle the last entry is held; an exact match or an angle below the first entry
  // returns that stored entry.
  if (b == angles.end()) return std::prev(b)->second;
  if (math::FuzzyEqual(b->first, angle) || b == angles.begin()) return b->second;
  const auto a = std::prev(b);
  // Neighbours whose angles are fuzzily equal are averaged, which avoids a near-zero divisor in t.
  if (math::FuzzyEqual(a->first, b->first)) return EQValues::mean(a->second, b->second);
  // E.g. entries at 10 and 20 degrees and a request of 14 give t = 0.4, a value 40% of the way
  // toward the 20-degree entry.
  const double t = (angle - a->first) / (b->first - a->first);
  return EQValues::lerp(a->second, b->second, t);
}

}  // namespace vornsys::acoustics
