#include "src/views/Adapters/ToolbarPositionAdapter.h"

#include <algorithm>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/GridControl/IToolbarPositionListener.h"

namespace vornsys {

namespace {

UiSettings* uiSettings() { return AppSettings::Instance()->GetUiSettings(); }

}  // namespace

ToolbarPositionAdapter* ToolbarPositionAdapter::instance() {
  static ToolbarPositionAdapter adapter(nullptr);
  return &adapter;
}

ToolbarPositionAdapter::ToolbarPositionAdapter(QObject* parent) : AdapterBase(parent) {
  connect(uiSettings(), &UiSettings::toolbarPositionChanged, this, &ToolbarPositionAdapter::handlePositionChanged,
          Qt::AutoConnection);
}

ToolbarPositionAdapter::~ToolbarPositionAdapter() = default;

UiTypes::ToolbarPosition ToolbarPositionAdapter::position() const { return uiSettings()->getToolbarPosition(); }

void ToolbarPositionAdapter::addListener(IToolbarPositionListener* listener) {
  if (listener == nullptr) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
}

void ToolbarPositionAdapter::removeListener(IToolbarPositionListener* listener) {
  if (listener == nullptr) return;
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ToolbarPositionAdapter::handlePositionChanged() {
  // The settings are read for each listener: an earlier listener may have changed them.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    if (listeners_[i] != nullptr) listeners_[i]->onToolbarPositionChanged(uiSettings()->getToolbarPosition());
  }
}

}  // namespace vornsys
