/*
 * Saves and restores where top-level windows sit, through the application settings. Hiding stores
 * the placement directly through onHideEvent. Showing queues restore, which asks isValidScreen for
 * the stored record and either applies it with onShowEvent or maximises a main window. A record
 * names its screen by its index in the application's screen list and by that screen's geometry
 * text, so any change to the monitor layout sets it aside. Windows sharing an object name share
 * one record.
 */
#include "src/views/WindowLocationUtil.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/WindowSettings.h"

namespace vornsys {
namespace {

// Only dialogs and main windows have records; any other widget makes isValidScreen answer false.
bool IsPlaceableWindow(QWidget* window) {
  return qobject_cast<QDialog*>(window) != nullptr || qobject_cast<QMainWindow*>(window) != nullptr;
}

// The screen a window is on: the one under the centre of its geometry, else the one its
// native window was created on.
QScreen* ScreenOf(QWidget* window) {
  // A window spanning two screens belongs to the one holding its centre. screenAt gives null when
  // the centre is on no screen, for example in a gap between monitors.
  if (QScreen* screen = QGuiApplication::screenAt(window->geometry().center())) {
    return screen;
  }
  return window->screen();
}

}  // namespace

void WindowLocationUtil::onSetVisible(QWidget* window, bool visible) {
  if (window == nullptr) {
    return;
  }
  if (!visible) {
    onHideEvent(window);
    return;
  }
  // The context drops the restore if the window is destroyed first.
  QTimer::singleShot(0, window, [window] { restore(window); });
}

void WindowLocationUtil::restore(QWidget* window) {
  WindowSettings settings;
  // When there is no usable record, a main window opens maximised and a dialog stays where the
  // platform put it.
  if (isValidScreen(window, settings)) {
    onShowEvent(window, settings);
  } else if (qobject_cast<QMainWindow*>(window) != nullptr) {
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
  }
}

bool WindowLocationUtil::isValidScreen(QWidget* window, WindowSettings& settings) {
  if (!IsPlaceableWindow(window)) {
    return false;
  }
  settings = AppSettings::Instance()->GetWindowSettings(window->objectName());
  const QList<QScreen*> screens = QGuiApplication::screens();
  // The range check rejects an index beyond the current screen list, for example when fewer
  // screens are attached now, before at() is called.
  if (settings.screenNumber() < 0 || settings.screenNumber() >= screens.size()) {
    return false;
  }
  return getScreenConfig(screens.at(settings.screenNumber())->geometry()) == settings.screenConfig();
}

// For a screen at (1920, 0) sized 1920 by 1080, right is 3839, so 3839 - 1920 + 1 = 1920 and the
// text is "1920;0;1920;1080".
QString WindowLocationUtil::getScreenConfig(QRect const& geometry) {
  // QRect's width and height already count right and bottom inclusively.
  return QStringLiteral("%1;%2;%3;%4")
      .arg(geometry.left())
      .arg(geometry.top())
      .arg(geometry.right() - geometry.left() + 1)
      .arg(geometry.bottom() - geometry.top() + 1);
}

void WindowLocationUtil::onShowEvent(QWidget* window, WindowSettings const& settings) {
  if (window == nullptr) {
    return;
  }
  const QSize hint = window->sizeHint();
  // The stored position is paired with the size hint. The geometry is set before the state, so a
  // maximise happens where the stored position puts the window.
  window->setGeometry(settings.x(), settings.y(), hint.width(), hint.height());
  if (settings.isMaximized()) {
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return;
  }
  // The resize waits for the next event-loop turn; using the window as context drops it if the
  // window is destroyed first.
  QTimer::singleShot(0, window, [window] { window->resize(window->minimumSize()); });
}

void WindowLocationUtil::onHideEvent(QWidget* window) {
  if (window == nullptr) {
    return;
  }
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) {
    return;
  }
  const QRect screenGeometry = screen->geometry();
  const bool maximized = window->isMaximized();
  // Edges may touch the screen border (proper is false), but the whole window must lie inside. A
  // maximised window is stored whatever its geometry.
  if (!maximized && !screenGeometry.contains(window->geometry(), false)) {
    return;  // partly off its screen: the previous record stays
  }
  WindowSettings settings;
  settings.setObjectName(window->objectName());
  // This index is in the same list that isValidScreen looks the record up in.
  settings.setScreenNumber(QGuiApplication::screens().indexOf(screen));
  settings.setScreenConfig(getScreenConfig(screenGeometry));
  // geometry() leaves out the frame, as setGeometry does, so the stored x and y round-trip.
  settings.setX(window->geometry().x());
  settings.setY(window->geometry().y());
  settings.setIsMaximized(maximized);
  AppSettings::Instance()->SetWindowSettings(settings);
}

}  // namespace vornsys
