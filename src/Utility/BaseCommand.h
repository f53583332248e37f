#pragma once

#include <QString>
#include <QUndoCommand>

#include "src/Utility/ICommand.h"

namespace vornsys {

// A command that is its own undo-stack entry. Redo runs the do operation and undo runs
// DoUndo, both only when the command is undoable. Commands never merge.
class BaseCommand : public ICommand, public QUndoCommand {
 public:
  BaseCommand(QString const& text, bool undoable);
  ~BaseCommand() override;

  bool IsUndoable() const override { return undoable_; }
  void SetIsUndoable(bool undoable) { undoable_ = undoable; }
  void SetUndoText(QString const& text) { setText(text); }

  // False without doing anything for an undoable command (those run through the stack).
  bool Execute() const override;
  QUndoCommand* GetUndoCommand() const override;
  // Null here: every concrete command makes its own copy.
  ICommand* Clone() const override { return nullptr; }

  void undo() override;
  void redo() override;

 protected:
  virtual bool DoExecute() = 0;
  virtual void DoUndo() {}

  // Copies undo text and undoable flag; Clone overrides call it on the new copy.
  void CloneBase(BaseCommand const& other);

 private:
  bool undoable_;
};

}  // namespace vornsys
