/*
 * Computes beam-EQ shelf values from closed-form rules and writes them out as two XML tables, one
 * entry per key, using nested loops. spread and spiral each turn the column length (modules times
 * the module length) and the beam's angles into a Values triple. spreadXml and spiralXml call them
 * once per key and format each result through Entry. No state is shared, so the tables can be
 * built in any order and always come out the same.
 */
#include "tools/vlfgen/BeamEqTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vornsys::vlfgen {

namespace {

constexpr double kModuleLength = 0.984;  // m
constexpr double kSpeedOfSound = 343.0;  // m/s

// Fixed two decimals: 348.577 is written as "348.58".
std::string Format(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Writes LowCutFreq, Tilt and BoostOrCut in that order, each line prefixed by indent so the caller
// sets the nesting depth.
std::string Entry(const BeamEqTables::Values& v, const std::string& indent) {
  return indent + "<LowCutFreq>" + Format(v.lowCut) + "</LowCutFreq>\n" + indent + "<Tilt>" + Format(v.tilt) +
         "</Tilt>\n" + indent + "<BoostOrCut>" + Format(v.boostOrCut) + "</BoostOrCut>\n";
}

// One module gives 343 / 0.984 = 348.58 Hz, three give 116.19 Hz.
double ColumnCorner(int modules) { return kSpeedOfSound / (modules * kModuleLength); }

// Shelf depth of an unspread, unshaded column of that many modules, dB.
double ColumnShelf(int modules) { return 2.0 + 1.5 * (modules - 1); }

}  // namespace

BeamEqTables::Values BeamEqTables::spread(bool shading, int modules, int angleDegrees) {
  const double spreadFactor = 1.0 - angleDegrees / 60.0;  // 40 degrees keeps a third
  // Example with 1 module, shading on and 40 degrees: the shelf is (2 - 1) x 1/3 = 0.33 dB, lifted
  // to the 0.5 dB floor. lowCut is 348.58 x 5/3 = 580.96 Hz and tilt is 2 + 1 + 1 - 2 = 2.
  const double shelf = (ColumnShelf(modules) - (shading ? 1.0 : 0.0)) * spreadFactor;
  Values v;
  v.boostOrCut = std::max(0.5, shelf);
  v.lowCut = ColumnCorner(modules) * (1.0 + angleDegrees / 60.0);
  v.tilt = std::clamp(2.0 + modules + (shading ? 1.0 : 0.0) - angleDegrees / 20.0, 0.0, 10.0);
  return v;
}

BeamEqTables::Values BeamEqTables::spiral(int modules, int incidentDegrees, int openDegrees, int metres) {
  // A far target sits where the long column's near field still builds up the highs; an
  // oblique target line and a wide opening spread the beam over the near seats.
  const double distanceTerm = 0.5 * std::log2(metres / 5.0);
  // The distance term is 0 at 5 m, -0.66 dB at 2 m and +1.5 dB at 40 m. With 3 modules, opening 0,
  // incident 0 and 40 m, the shelf is 5 + 1.5 = 6.5 dB. The sign of the incident angle is dropped,
  // so -30 and 30 both subtract 0.6 dB.
  const double shelf =
      ColumnShelf(modules) * (1.0 - openDegrees / 90.0) + distanceTerm - 0.02 * std::abs(incidentDegrees);
  Values v;
  v.boostOrCut = std::clamp(shelf, 0.5, 9.0);
  v.lowCut = ColumnCorner(modules) * (1.0 + openDegrees / 90.0);
  v.tilt = std::clamp(2.0 + modules - openDegrees / 30.0, 0.0, 10.0);
  return v;
}

std::string BeamEqTables::spreadXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n";
  // ShadingOn is written before ShadingOff, giving 2 x 3 x 9 = 54 entries in all.
  for (bool shading : {true, false}) {
    const std::string part = shading ? "ShadingOn" : "ShadingOff";
    xml += "  <" + part + ">\n";
    for (int modules = 1; modules <= 3; ++modules) {
      xml += "    <Modules count=\"" + std::to_string(modules) + "\">\n";
      for (int angle = 0; angle <= 40; angle += 5) {
        xml += "      <Angle deg=\"" + std::to_string(angle) + "\">\n";
        xml += Entry(spread(shading, modules, angle), "        ");
        xml += "      </Angle>\n";
      }
      xml += "    </Modules>\n";
    }
    xml += "  </" + part + ">\n";
  }
  return xml + "</Root>\n";
}

std::string BeamEqTables::spiralXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n";
  for (int modules = 1; modules <= 3; ++modules) {
    xml += "  <Modules count=\"" + std::to_string(modules) + "\">\n";
    // 11 incident x 9 opening x 6 distance keys per module count, so 1782 entries over the three
    // counts.
    for (int incident = -30; incident <= 70; incident += 10) {
      // The number comes first, then a line break, before the nested elements.
      xml += "    <IncidentAngle>" + std::to_string(incident) + "\n";
      for (int open = 0; open <= 80; open += 10) {
        xml += "      <OpenAngle>" + std::to_string(open) + "\n";
        for (int metres : {2, 5, 10, 20, 40, 60}) {
          xml += "        <Distance meter=\"" + std::to_string(metres) + "\">\n";
          xml += Entry(spiral(modules, incident, open, metres), "          ");
          xml += "        </Distance>\n";
        }
        xml += "      </OpenAngle>\n";
      }
      xml += "    </IncidentAngle>\n";
    }
    xml += "  </Modules>\n";
  }
  return xml + "</Root>\n";
}

}  // namespace vornsys::vlfgen
