#pragma once

class QUndoCommand;

namespace vornsys {

// A change of the model, run once or recorded on the undo stack by the CommandProcessor.
class ICommand {
 public:
  virtual bool IsUndoable() const = 0;
  // Runs a command that cannot be undone.
  virtual bool Execute() const = 0;
  // The command's own undo-stack entry; null when it cannot be undone.
  virtual QUndoCommand* GetUndoCommand() const = 0;
  // A new copy owned by the caller.
  virtual ICommand* Clone() const = 0;
  // Virtual so a copy handed out by Clone can be deleted through this interface.
  virtual ~ICommand() = default;
};

}  // namespace vornsys
