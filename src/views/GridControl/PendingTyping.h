#pragma once

#include <QPointer>
#include <QWidget>

namespace vornsys {

class IBindablePropertyImpl;

// Typing the user left in the focused field without committing it belongs to the item and
// the field it was typed for. An action that can select another item or take the field out
// of use settles it first: any other action commits it, as a click elsewhere would; an undo
// or redo holds it, so it is never committed in the middle of the step, and keeps it
// afterwards only where nothing it was typed for has changed.
class PendingTyping {
 public:
  // Commits the focused field's typing to its own item, as its own step, by taking the
  // focus away as a click in the entity list does.
  static void Commit();

  // Holds the focused field's typing from here on.
  PendingTyping();
  // Ends the hold as Release(false) would, unless it was released.
  ~PendingTyping();
  PendingTyping(const PendingTyping&) = delete;
  PendingTyping& operator=(const PendingTyping&) = delete;

  // Ends the hold. The typing stays only when the caller's item is still the one shown
  // (itemUnchanged) and the field still has the focus, is enabled and shown; else it is
  // dropped.
  void Release(bool itemUnchanged);

 private:
  // The field of the focused widget and its typing, if it has any.
  static IBindablePropertyImpl* TypedField();
  IBindablePropertyImpl* Held() const;

  QPointer<QWidget> widget_;
};

}  // namespace vornsys
