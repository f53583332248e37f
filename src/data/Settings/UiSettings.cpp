/*
 * Keeps the tool-bar position and the theme behind a private Impl, with Top and Day as defaults.
 */
#include "src/data/Settings/UiSettings.h"

namespace vornsys {

struct UiSettings::Impl {
  UiTypes::ToolbarPosition toolbarPosition = UiTypes::Top;
  UiTypes::UiTheme theme = UiTypes::Day;
};

UiSettings::UiSettings(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {}

UiSettings::~UiSettings() = default;

UiTypes::ToolbarPosition UiSettings::getToolbarPosition() const { return impl_->toolbarPosition; }

void UiSettings::setToolbarPosition(UiTypes::ToolbarPosition position) {
  // Setting the current value again returns here without any signal, so it causes no rewrite of
  // the settings file; otherwise the value's own signal always fires before settingsChanged.
  if (position == impl_->toolbarPosition) return;
  impl_->toolbarPosition = position;
  emit toolbarPositionChanged();
  emit settingsChanged();
}

UiTypes::UiTheme UiSettings::getTheme() const { return impl_->theme; }

void UiSettings::setTheme(UiTypes::UiTheme theme) {
  if (theme == impl_->theme) return;
  impl_->theme = theme;
  emit themeChanged();
  emit settingsChanged();
}

}  // namespace vornsys
