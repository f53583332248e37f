#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace vornsys {

class WindowSettings;

// Remembers where a top-level window was and puts it back there: the screen, that
// screen's geometry, the window's position and whether it was maximised, kept in the
// window's placement record of the application settings under its object name. A record
// is applied only when the same screen still exists with exactly the same geometry.
// Holds no state; user-interface thread only.
class WindowLocationUtil {
 public:
  // For a window's setVisible, after the base behaviour. Hiding stores the placement at
  // once: closing the main window ends the event loop, which may never run a deferred
  // store before the window is destroyed. Showing restores on the next turn of the event
  // loop, once the platform has placed the window.
  static void onSetVisible(QWidget* window, bool visible);
  // Fills settings with the window's stored record and tells whether it may be applied:
  // only dialogs and main windows qualify, and the stored screen must still exist with
  // the stored geometry.
  static bool isValidScreen(QWidget* window, WindowSettings& settings);
  // "left;top;width;height" of a screen geometry.
  static QString getScreenConfig(QRect const& geometry);
  static void onShowEvent(QWidget* window, WindowSettings const& settings);
  // Stores the current placement when the window lies wholly on its screen or is
  // maximised; otherwise the previous record stays.
  static void onHideEvent(QWidget* window);

 private:
  static void restore(QWidget* window);
};

}  // namespace vornsys
