#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "src/data/Settings/WindowSettings.h"

namespace vornsys {

class LoggingSettings;
class UiSettings;
class UnitSettings;

// The per-user settings file "Settings.xml": window placements, logging, UI and unit
// settings. Read when first used; written again whenever a placement is stored or a UI
// or unit setting really changes.
class AppSettings : public QObject {
  Q_OBJECT

 public:
  static AppSettings* Instance();
  ~AppSettings() override;

  Q_INVOKABLE void SetWindowSettings(vornsys::WindowSettings const& location);
  Q_INVOKABLE vornsys::WindowSettings GetWindowSettings(QString const& objName) const;
  Q_INVOKABLE void RemoveWindowSettings(QString const& objName);
  Q_INVOKABLE vornsys::UnitSettings* GetUnitSettings() const;
  Q_INVOKABLE vornsys::LoggingSettings* GetLoggingSettings() const;
  Q_INVOKABLE vornsys::UiSettings* GetUiSettings() const;
  Q_INVOKABLE void Load();

  // Where the file lives: the writable application-data folder.
  static QString FilePath();

  class Impl;

 private:
  AppSettings();
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
