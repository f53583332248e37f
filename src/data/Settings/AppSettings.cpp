#include "src/data/Settings/AppSettings.h"

#include "src/data/Settings/LoggingSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"

namespace vornsys {

struct AppSettings::Impl {
  UnitSettings unitSettings;
  LoggingSettings loggingSettings;
  UiSettings uiSettings;
};

AppSettings* AppSettings::Instance() {
  static AppSettings settings;
  return &settings;
}

AppSettings::AppSettings() : impl_(std::make_unique<Impl>()) {}

AppSettings::~AppSettings() = default;

UnitSettings* AppSettings::GetUnitSettings() const { return &impl_->unitSettings; }

LoggingSettings* AppSettings::GetLoggingSettings() const { return &impl_->loggingSettings; }

UiSettings* AppSettings::GetUiSettings() const { return &impl_->uiSettings; }

}  // namespace vornsys
