#pragma once

#include <QObject>

#include <memory>

namespace vornsys {

class LoggingSettings;
class UiSettings;
class UnitSettings;

// The process-wide application settings: owns the logging, UI and unit parts, which stay
// valid for the life of the program.
// For now it holds the parts with their defaults; reading and writing "Settings.xml" and
// the window placements are not here yet.
class AppSettings : public QObject {
  Q_OBJECT

 public:
  static AppSettings* Instance();
  ~AppSettings() override;

  Q_INVOKABLE vornsys::UnitSettings* GetUnitSettings() const;
  Q_INVOKABLE vornsys::LoggingSettings* GetLoggingSettings() const;
  Q_INVOKABLE vornsys::UiSettings* GetUiSettings() const;

 private:
  AppSettings();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
