#include "src/Utility/CommandProcessor.h"

#include <QUndoStack>

#include "src/Utility/ICommand.h"

namespace vornsys {

class CommandProcessor::Impl {
 public:
  QUndoStack stack_;
};

CommandProcessor* CommandProcessor::Instance() {
  static CommandProcessor processor;
  return &processor;
}

CommandProcessor::CommandProcessor() : impl_(std::make_unique<Impl>()) {}

CommandProcessor::~CommandProcessor() = default;

bool CommandProcessor::Execute(ICommand const& command) {
  if (!command.IsUndoable()) return command.Execute();
  std::unique_ptr<ICommand> copy(command.Clone());
  if (!copy) return false;
  QUndoCommand* entry = copy->GetUndoCommand();
  if (!entry) return false;
  // The stack runs the entry's redo before it takes the entry; when redo throws, the
  // copy is still ours to delete.
  impl_->stack_.push(entry);
  copy.release();
  return true;
}

void CommandProcessor::StartUndoGroup(QString const& text) { impl_->stack_.beginMacro(text); }

void CommandProcessor::EndUndoGroup() { impl_->stack_.endMacro(); }

QUndoStack* CommandProcessor::GetUndoStack() { return &impl_->stack_; }

}  // namespace vornsys
