#include "src/Utility/CommandProcessor.h"

#include <QScopedValueRollback>
#include <QUndoStack>
#include <algorithm>
#include <vector>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/ICommand.h"
#include "src/Utility/IHistoryStepListener.h"
#include "src/Utility/ListenerList.h"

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

  void LogRefusal(QString const& what) {
    DuskwrenLogger::instance()->log(
        LogLevel::Error, QStringLiteral("%1 refused: the undo history is in the middle of another step").arg(what));
  }

  bool AnyGroupOpened() const {
    return std::any_of(groups_.begin(), groups_.end(), [](Group const& group) { return group.opened; });
  }

  // Lets what is pending record itself before the command that is about to be recorded (or
  // the action about to read the project), as steps of their own: groups announced for that
  // command are set aside meanwhile, so what is recorded now does not open them.
  // Gestures first, then typing: each listener of a kind records what it holds. Not inside
  // a group already opened: what it records would land in the group's step.
  void Settle() {
    if (settling_ || replaying_ > 0 || pushing_ > 0 || AnyGroupOpened()) return;
    const QScopedValueRollback<bool> settling(settling_, true);
    const QScopedValueRollback<std::vector<Group>> announced(groups_, {});
    for (auto holds : {IHistoryStepListener::Holds::Gesture, IHistoryStepListener::Holds::Typing}) {
      stepListeners_.forEach([holds](IHistoryStepListener* listener) {
        if (listener->holds() == holds) listener->onSettleAsked();
      });
    }
  }

  // Runs one undo or redo of the stack with the replay marked, unless one already runs or a
  // command is being pushed. The listeners may record before it: whether there is a step
  // to take is asked only after them.
  template <typename Possible, typename Step>
  bool Replay(QString const& what, Possible possible, Step step) {
    if (replaying_ > 0 || pushing_ > 0) {
      LogRefusal(what);
      return false;
    }
    stepListeners_.forEach([](IHistoryStepListener* listener) { listener->onHistoryStepAsked(); });
    if (!possible()) return false;
    const QScopedValueRollback<int> replaying(replaying_, replaying_ + 1);
    step();
    return true;
  }

  QUndoStack stack_;
  std::vector<Group> groups_;
  int replaying_ = 0;
  int pushing_ = 0;
  bool settling_ = false;
  ListenerList<IHistoryStepListener> stepListeners_;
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
  if (IsBusy()) {
    impl_->LogRefusal(QStringLiteral("Recording \"%1\"").arg(entry->text()));
    return false;
  }
  impl_->Settle();
  // The stack runs the entry's redo before it takes the entry; when redo throws, the
  // copy is still ours to delete.
  impl_->OpenPendingGroups();
  const QScopedValueRollback<int> pushing(impl_->pushing_, impl_->pushing_ + 1);
  impl_->stack_.push(entry);
  copy.release();
  return true;
}

bool CommandProcessor::Undo() {
  QUndoStack& stack = impl_->stack_;
  return impl_->Replay(
      QStringLiteral("Undo"), [&stack] { return stack.canUndo(); }, [&stack] { stack.undo(); });
}

bool CommandProcessor::Redo() {
  QUndoStack& stack = impl_->stack_;
  return impl_->Replay(
      QStringLiteral("Redo"), [&stack] { return stack.canRedo(); }, [&stack] { stack.redo(); });
}

void CommandProcessor::Settle() { impl_->Settle(); }

void CommandProcessor::AddStepListener(IHistoryStepListener* listener) { impl_->stepListeners_.add(listener); }

void CommandProcessor::RemoveStepListener(IHistoryStepListener* listener) { impl_->stepListeners_.remove(listener); }

bool CommandProcessor::IsReplaying() const { return impl_->replaying_ > 0; }

bool CommandProcessor::IsBusy() const { return impl_->replaying_ > 0 || impl_->pushing_ > 0; }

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

CommandProcessor::ReplayScope::ReplayScope(bool redo) {
  Impl& impl = *Instance()->impl_;
  // A redo inside a push is the command's first run; inside Undo or Redo it is counted
  // once more, which changes nothing.
  counted_ = !(redo && impl.pushing_ > 0 && impl.replaying_ == 0);
  if (counted_) ++impl.replaying_;
}

CommandProcessor::ReplayScope::~ReplayScope() {
  if (counted_) --Instance()->impl_->replaying_;
}

}  // namespace vornsys
