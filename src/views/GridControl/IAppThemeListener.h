#pragma once

#include "src/data/Settings/UiTypes.h"

namespace vornsys {

// Receives the colour theme from the theme adapter. Registered listeners are told in
// registration order; each passes the theme on to the widgets it owns.
class IAppThemeListener {
 public:
  virtual ~IAppThemeListener() = default;
  virtual void onAppThemeChanged(const UiTypes::UiTheme& theme) = 0;
};

}  // namespace vornsys
