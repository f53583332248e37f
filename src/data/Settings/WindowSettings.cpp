/*
 * Defines only the defaulted virtual destructor, out of the header.
 */
#include "src/data/Settings/WindowSettings.h"

namespace vornsys {

WindowSettings::~WindowSettings() = default;

}  // namespace vornsys
