/*
 * Parses nested Modules, IncidentAngle, OpenAngle and Distance XML elements into a four-level
 * table. Spiral requests are answered by an exact module-count lookup followed by nearest-key
 * snaps on the three numeric axes. Angles come from each element's leading text and the distance
 * from its meter attribute, all as whole numbers. A load clears the table first; a null root
 * leaves it unchanged.
 */
#include "acoustics/data/EQSpiral.h"

#include <juce_core/juce_core.h>

#include "acoustics/data/EQRequestDataSpiral.h"
#include "acoustics/data/EQValues.h"
#include "acoustics/data/XmlText.h"

namespace vornsys::acoustics {

namespace {

// The angle elements carry their number as leading text, written before the nested
// elements (whose text would otherwise run into it).
double LeadingNumberOf(const juce::XmlElement* element) {
  return static_cast<double>(XmlText::leadingInt(XmlText::text(element)));
}

template <typename Visit>
void ForEachNamed(const juce::XmlElement* parent, const char* name, Visit visit) {
  for (auto* c = parent->getFirstChildElement(); c != nullptr; c = c->getNextElement()) {
    if (XmlText::isNamed(c, name)) visit(c);
  }
}

}  // namespace

EQSpiral::EQSpiral() { data_.max_load_factor(1.0f); }

void EQSpiral::populateDataFromXML(juce::XmlElement* root) {
  if (root == nullptr) return;
  data_.clear();
  ForEachNamed(root, "Modules", [this](const juce::XmlElement* modules) {
    // A Modules element without a count attribute is filed under one module.
    const int count = XmlText::leadingInt(modules->getStringAttribute("count", "1").toStdString());
    ForEachNamed(modules, "IncidentAngle", [&](const juce::XmlElement* incident) {
      const double incidentAngle = LeadingNumberOf(incident);
      ForEachNamed(incident, "OpenAngle", [&](const juce::XmlElement* open) {
        const double openAngle = LeadingNumberOf(open);
        ForEachNamed(open, "Distance", [&](const juce::XmlElement* distance) {
          // The distance is read as a whole number, so a fractional meter attribute is cut off.
          const double metres = XmlText::leadingInt(distance->getStringAttribute("meter", "0").toStdString());
          // Keys exist only for complete paths, so the maps are made here.
          data_[count][incidentAngle][openAngle][metres] = EQValues::read(distance);
        });
      });
    });
  });
}

EQCoefficients EQSpiral::getCoeffcients(IEQRequestData* request) {
  const auto* spiral = dynamic_cast<const EQRequestDataSpiral*>(request);
  if (spiral == nullptr) return {};
  const auto modules = data_.find(spiral->modules);
  if (modules == data_.end()) return {};

  // On a non-empty map nearestKey returns an existing key; the end checks catch an empty level,
  // where it returns the request value itself. E.g. incident keys 30 and 40 with a request of 35
  // snap to 40.
  const auto incident = modules->second.find(nearestKey(modules->second, spiral->incidentAngle));
  if (incident == modules->second.end()) return {};
  const auto open = incident->second.find(nearestKey(incident->second, spiral->openAngle));
  if (open == incident->second.end()) return {};
  const auto distance = open->second.find(nearestKey(open->second, spiral->distance));
  if (distance == open->second.end()) return {};
  // The stored coefficients of the snapped point are returned as they are, without interpolation.
  return distance->second;
}

}  // namespace vornsys::acoustics
