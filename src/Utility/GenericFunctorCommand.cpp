/*
 * Runs stored std::function objects as a command: BaseCommand is told whether an undo function was
 * given, and execute and undo each call their function only when it is set.
 */
#include "src/Utility/GenericFunctorCommand.h"

#include <utility>

namespace vornsys {

GenericFunctorCommand::GenericFunctorCommand(QString const& text, std::function<void()> doFunction,
                                             std::function<void()> undoFunction)
    : BaseCommand(text, static_cast<bool>(undoFunction)),
      text_(text),
      do_(std::move(doFunction)),
      undo_(std::move(undoFunction)) {}

ICommand* GenericFunctorCommand::Clone() const {
  auto* copy = new GenericFunctorCommand(text_, do_, undo_);
  copy->CloneBase(*this);
  return copy;
}

bool GenericFunctorCommand::DoExecute() {
  // An empty do function still reports success.
  if (do_) do_();
  return true;
}

void GenericFunctorCommand::DoUndo() {
  if (undo_) undo_();
}

}  // namespace vornsys
