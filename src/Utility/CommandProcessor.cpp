#include "src/Utility/CommandProcessor.h"

#include <QUndoStack>
#include <vector>

#include "src/Utility/ICommand.h"

namespace vornsys {

class CommandProcessor::Impl {
 public:
  struct Group {
    QString text;
    bool opened = false;
  };

  // Opens every group that is still only announced, outermost first.
  void OpenPendingGroups() {
    for (Group& group : groups_) {
      if (group.opened) continue;
      stack_.beginMacro(group.text);
      group.opened = true;
    }
  }

  QUndoStack stack_;
  std::vector<Group> groups_;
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
  impl_->OpenPendingGroups();
  impl_->stack_.push(entry);
  copy.release();
  return true;
}

void CommandProcessor::StartUndoGroup(QString const& text) { impl_->groups_.push_back({text, false}); }

void CommandProcessor::EndUndoGroup() {
  if (impl_->groups_.empty()) return;
  const bool opened = impl_->groups_.back().opened;
  impl_->groups_.pop_back();
  if (opened) impl_->stack_.endMacro();
}

CommandProcessor::ScopedUndoGroup::ScopedUndoGroup(QString const& text, CommandProcessor* processor)
    : processor_(processor) {
  processor_->StartUndoGroup(text);
}

CommandProcessor::ScopedUndoGroup::~ScopedUndoGroup() { processor_->EndUndoGroup(); }

QUndoStack* CommandProcessor::GetUndoStack() { return &impl_->stack_; }

}  // namespace vornsys
