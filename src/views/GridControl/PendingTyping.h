#pragma once

#include <QPointer>
#include <QWidget>

namespace vornsys {

class ITypingField;

// The one owner of typing the user left in a field without committing it: every field that
// takes such typing (number, text, multi-line text, an entity name in a list) asks it before
// it commits, and every action asks it before it changes the project.
//
// The typing belongs to the item and the field it was typed for:
// - an action that is not an undo or redo commits it first, to its own item and as its own
//   step (Commit, which the command processor also calls before it records any command);
// - an undo or redo holds it (an instance for the step's length) and keeps it afterwards
//   only where its item and field stay and the value it would replace is unchanged;
// - it is never committed inside an undo or redo, nor while another command is being
//   recorded (MayCommit), where it would land in the middle of that step and on whatever
//   item the step has just shown: a field that loses the focus then drops it.
class PendingTyping {
 public:
  // Whether a field may commit now: not while an undo, a redo or another recording runs.
  static bool MayCommit();

  // Commits the focused field's typing to its own item, as its own step, as leaving the
  // field does. Nothing happens while nothing may be committed.
  static void Commit();
  // Has every command recorded from now on commit the typing first (a step listener of the
  // command processor). Every field that takes typing calls it as it is made, so the history
  // asks this owner whenever there can be typing to ask about.
  static void Install();
  // Drops the focused field's typing: what it would commit cannot be taken.
  static void Drop();

  // Holds the focused field's typing from here on.
  PendingTyping();
  // Ends the hold as Release(false) would, unless it was released.
  ~PendingTyping();
  PendingTyping(const PendingTyping&) = delete;
  PendingTyping& operator=(const PendingTyping&) = delete;

  // The widget whose typing is held; null when there is none.
  QWidget* Field() const;

  // Ends the hold. The typing stays only when the field's item is still the one it shows
  // (itemUnchanged) and the field keeps it (see ITypingField::keepsPendingTyping); else it
  // is dropped.
  void Release(bool itemUnchanged);

 private:
  // The field of the focused widget, if it holds typing.
  static ITypingField* TypedField();
  ITypingField* Held() const;

  QPointer<QWidget> widget_;
};

}  // namespace vornsys
