#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace vornsys {

// An editable text field claims the Undo and Redo keys for its own typing even when it has
// nothing to take back, and the page's Undo and Redo shortcuts then never see them. A field
// passes its shortcut check through this after its own handling: a key for which it has
// nothing of its own to undo or redo is left to the window's shortcuts.
inline void PassUnusedUndoKeys(QEvent* event, bool canUndo, bool canRedo) {
  if (event->type() != QEvent::ShortcutOverride) {
    return;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->matches(QKeySequence::Undo) && !canUndo) || (key->matches(QKeySequence::Redo) && !canRedo)) {
    key->ignore();
  }
}

}  // namespace vornsys
