#pragma once

#include <QObject>
#include <memory>

#include "src/data/Settings/UiTypes.h"

namespace vornsys {

// The UI part of the application settings: the colour theme and the tool-bar position.
// Every real change is announced twice: by the value's own signal, for the theme and
// tool-bar users, and then by settingsChanged, on which the settings file is written.
class UiSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(vornsys::UiTypes::ToolbarPosition toolbarPosition READ getToolbarPosition WRITE setToolbarPosition NOTIFY
                 toolbarPositionChanged)
  Q_PROPERTY(vornsys::UiTypes::UiTheme theme READ getTheme WRITE setTheme NOTIFY themeChanged)

 public:
  explicit UiSettings(QObject* parent = nullptr);
  ~UiSettings() override;

  Q_INVOKABLE UiTypes::ToolbarPosition getToolbarPosition() const;
  Q_INVOKABLE void setToolbarPosition(UiTypes::ToolbarPosition position);
  Q_INVOKABLE UiTypes::UiTheme getTheme() const;
  Q_INVOKABLE void setTheme(UiTypes::UiTheme theme);

 signals:
  void toolbarPositionChanged();
  void themeChanged();
  void settingsChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
