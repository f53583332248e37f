/*
 * Signals focus changes after QLineEdit handles them, and hands each event on to
 * PassUnusedUndoKeys with whether the edit itself can undo or redo.
 */
#include "src/views/GridControl/MyLineEdit.h"

#include "src/views/GridControl/FieldUndoKeys.h"

namespace vornsys {

MyLineEdit::MyLineEdit(QWidget* parent) : QLineEdit(parent) {}

bool MyLineEdit::event(QEvent* event) {
  // Handled first, so the availability passed on already reflects this event.
  const bool handled = QLineEdit::event(event);
  PassUnusedUndoKeys(event, isUndoAvailable(), isRedoAvailable());
  return handled;
}

void MyLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit focusGained();
}

void MyLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit focusLost();
}

void MyLineEdit::keyPressEvent(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

void MyLineEdit::keyReleaseEvent(QKeyEvent* event) { QLineEdit::keyReleaseEvent(event); }

}  // namespace vornsys
