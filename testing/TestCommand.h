#pragma once

#include <QString>

#include "src/Utility/BaseCommand.h"

namespace vornsys {

// An undoable command that only swaps one process-wide text, so a test script can check
// that the undo stack runs, undoes and redoes commands and survives one that throws.
class TestCommand : public BaseCommand {
 public:
  explicit TestCommand(QString const& message);
  ICommand* Clone() const override;
  ~TestCommand() override;

  // The text the test commands set; "orig" until the first one runs.
  static QString currentMessage();

 protected:
  // Throws std::logic_error for "die" in any case, so the failure path can be exercised.
  bool DoExecute() override;
  void DoUndo() override;

 private:
  QString previousMessage_;
  QString message_;
};

}  // namespace vornsys
