#pragma once

#include <QString>

#include "src/data/Settings/UiTypes.h"

namespace vornsys {

// The application-wide style sheet for a theme: Day for exactly UiTypes::Day, Night for
// every other value. Built afresh on each call; widgets' own sheets refine it.
QString BuildAppStyleSheet(UiTypes::UiTheme theme);

}  // namespace vornsys
