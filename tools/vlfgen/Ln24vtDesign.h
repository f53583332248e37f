#pragma once

#include <string>

#include "tools/vlfgen/SpmModel.h"
#include "tools/vlfgen/VlfArchive.h"

namespace vornsys::vlfgen {

// The LN24VT column module: 24 drivers at a 41 mm pitch filling the 0.984 m cabinet, so
// stacked modules continue the same pitch across the joint (24 x 0.041 = 0.984) and the
// column stays a uniform line source for the steering. Drivers are listed top to bottom.
class Ln24vtDesign {
 public:
  static constexpr int kDrivers = 24;
  static constexpr double kModuleHeight = 0.984;  // m
  static constexpr double kPitch = 0.041;         // m
  static constexpr double kWidth = 0.11;          // m (y)
  static constexpr double kDepth = 0.12;          // m (x, behind the baffle at x = 0)
  static constexpr float kResolution = 5.0f;      // degrees

  // Entry names inside the archive (folders come from "path" attributes in Main.xml).
  static constexpr const char* kModelEntry = "acoustic/LN24VT.spm";
  static constexpr const char* kSpreadEntry = "acoustic/eq/LN24VT_SpreadEQ.xml";
  static constexpr const char* kSpiralEntry = "acoustic/eq/LN24VT_SpiralEQ.xml";

  static SpmModel acousticModel();
  static std::string mainXml();
  // Main.xml, the acoustic model, and both beam-EQ tables.
  static VlfArchive archive();
  // Height of driver i (0 = top) in the file's frame, cabinet bottom at z = 0.
  static double driverHeight(int index);
};

}  // namespace vornsys::vlfgen
