/*
 * Applies one cursor at a time, either to the view widget or, without a view, to the application's
 * override-cursor stack, and each new cursor first undoes the one this manager set. The four
 * resize shapes get picture cursors and other shapes get Qt's built-in ones.
 */
#include "src/views/Render/CursorManager.h"

#include <QGuiApplication>
#include <QObject>
#include <QPixmap>
#include <QWidget>

namespace vornsys {

namespace {

// Null for every shape without a picture of ours; SetCursor then uses Qt's own cursor.
const char* PicturePath(Qt::CursorShape shape) {
  switch (shape) {
    case Qt::SizeVerCursor:
      return ":/Resources/Cursors/size_ver_mac.png";
    case Qt::SizeHorCursor:
      return ":/Resources/Cursors/size_hor_mac.png";
    case Qt::SizeBDiagCursor:
      return ":/Resources/Cursors/size_bdiag_mac.png";
    case Qt::SizeFDiagCursor:
      return ":/Resources/Cursors/size_fdiag_mac.png";
    default:
      return nullptr;
  }
}

}  // namespace

QCursor CursorManager::PictureCursor(const char* resourcePath) {
  // A missing picture gives an empty pixmap and so Qt's empty cursor.
  QPixmap pixmap(QObject::tr(resourcePath));
  pixmap.setDevicePixelRatio(kDevicePixelRatio);
  return QCursor(pixmap, -1, -1);
}

void CursorManager::SetCursor(Qt::CursorShape shape) {
  const char* path = PicturePath(shape);
  SetCursor(path ? PictureCursor(path) : QCursor(shape));
}

void CursorManager::SetCursor(const QCursor& cursor) {
  // Each override push must be popped again, so the previous cursor is undone first and the stack
  // keeps a single entry from this manager.
  if (applied_) {
    Undo();
    applied_ = false;
  }
  applied_ = true;
  if (view_) {
    view_->setCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
  }
}

void CursorManager::SetRotateCursor() { SetCursor(PictureCursor(":/Resources/Cursors/rotate_mac.png")); }

void CursorManager::SetLockCursor() { SetCursor(PictureCursor(":/Resources/Icons/lock_cursor_mac.png")); }

void CursorManager::ResetCursor() {
  Undo();
  applied_ = false;
}

void CursorManager::Undo() {
  if (view_) {
    view_->unsetCursor();
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace vornsys
