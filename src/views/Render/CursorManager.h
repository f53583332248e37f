#pragma once

#include <QCursor>
#include <Qt>

class QWidget;

namespace vornsys {

// Shows the cursors of one venue view and undoes them again. It holds at most one
// cursor at a time, so the view (or, without a view, the application's override-cursor
// stack) never collects more than one entry from it.
class CursorManager {
 public:
  // Resize pictures are drawn for high-resolution screens and shown at this ratio.
  static constexpr double kDevicePixelRatio = 1.75;

  CursorManager() = default;

  // The widget whose cursor is set; without one the application override cursor is
  // used. A cursor applied before is left as it is.
  void SetView(QWidget* view) { view_ = view; }
  QWidget* view() const { return view_; }

  // The four resize shapes come from our pictures; any other shape is Qt's own.
  void SetCursor(Qt::CursorShape shape);
  void SetCursor(const QCursor& cursor);
  void SetRotateCursor();
  void SetLockCursor();
  // Back to the view's normal cursor, also when nothing was applied.
  void ResetCursor();

  bool applied() const { return applied_; }

  // The cursor made from a picture of the resources, hot spot at its centre.
  static QCursor PictureCursor(const char* resourcePath);

 private:
  void Undo();

  bool applied_ = false;
  QWidget* view_ = nullptr;
};

}  // namespace vornsys
