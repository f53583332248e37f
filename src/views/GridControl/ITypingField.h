#pragma once

class QWidget;

namespace vornsys {

// A widget the user types into whose typing becomes the project's only when it is
// committed, as most do when they lose the focus. PendingTyping finds the one that has the
// focus and settles its typing before anything else happens to the project.
class ITypingField {
 public:
  virtual ~ITypingField() = default;

  // Typing the user left in the widget and has not committed yet.
  virtual bool hasPendingTyping() const = 0;
  // Forgets the typing: the widget shows the value it stood for again, nothing is committed.
  virtual void dropPendingTyping() = 0;
  // Commits the typing to the field's own item, as leaving the field does.
  virtual void commitPendingTyping() = 0;
  // After an undo or redo: whether the typing still belongs where it was typed, the field
  // still being worked in (focused, enabled and shown) for the value it stood for.
  virtual bool keepsPendingTyping() const = 0;
  virtual QWidget* typingWidget() const = 0;

 protected:
  ITypingField() = default;
  ITypingField(const ITypingField&) = default;
  ITypingField& operator=(const ITypingField&) = default;
};

}  // namespace vornsys
