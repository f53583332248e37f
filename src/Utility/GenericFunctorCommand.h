#pragma once

#include <QString>
#include <functional>

#include "src/Utility/BaseCommand.h"

namespace vornsys {

// A command made of a text and two functions, so editing code needs no command class per
// operation. The do function runs on the first execution and on every redo, the undo
// function on undo; the command is undoable exactly when it has an undo function.
class GenericFunctorCommand : public BaseCommand {
 public:
  GenericFunctorCommand(QString const& text, std::function<void()> doFunction, std::function<void()> undoFunction);

  ICommand* Clone() const override;

 protected:
  bool DoExecute() override;
  void DoUndo() override;

 private:
  QString text_;
  std::function<void()> do_;
  std::function<void()> undo_;
};

}  // namespace vornsys
