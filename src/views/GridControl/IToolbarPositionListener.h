#pragma once

#include "src/data/Settings/UiTypes.h"

namespace vornsys {

// Receives the tool-bar position (above the views or at their right) from the tool-bar
// position adapter whenever the setting changes.
class IToolbarPositionListener {
 public:
  virtual ~IToolbarPositionListener() = default;
  virtual void onToolbarPositionChanged(const UiTypes::ToolbarPosition& position) = 0;
};

}  // namespace vornsys
