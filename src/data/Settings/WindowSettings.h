#pragma once

#include <QString>

namespace vornsys {

// Where one window was last shown, stored in the settings file under its object name.
// x and y of -1 mean the window has not been placed yet.
class WindowSettings {
 public:
  virtual ~WindowSettings();

  void setObjectName(const QString& name) { objectName_ = name; }
  QString objectName() const { return objectName_; }
  void setScreenNumber(int number) { screenNumber_ = number; }
  int screenNumber() const { return screenNumber_; }
  // The screen's geometry as "left;top;width;height", to notice a changed screen layout.
  void setScreenConfig(const QString& config) { screenConfig_ = config; }
  QString screenConfig() const { return screenConfig_; }
  void setX(int x) { x_ = x; }
  int x() const { return x_; }
  void setY(int y) { y_ = y; }
  int y() const { return y_; }
  void setIsMaximized(bool maximized) { isMaximized_ = maximized; }
  bool isMaximized() const { return isMaximized_; }

 private:
  QString objectName_;
  int screenNumber_ = 0;
  QString screenConfig_;
  int x_ = -1;
  int y_ = -1;
  bool isMaximized_ = true;
};

}  // namespace vornsys
