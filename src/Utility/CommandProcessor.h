#pragma once

#include <QString>
#include <memory>

class QUndoStack;

namespace vornsys {

class ICommand;
class IHistoryStepListener;

// The one place every user-visible model change runs through. It owns the application's
// single undo stack; undoable commands are copied onto it, others run once.
class CommandProcessor {
 public:
  static CommandProcessor* Instance();

  ~CommandProcessor();
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;

  // A command that cannot be undone runs at once and its result is returned. An undoable
  // one is cloned and the clone pushed, which runs its do operation before this returns;
  // true when pushed, false when there is no clone or no undo entry. An exception from the
  // do operation passes to the caller and nothing is recorded. Outside another step and
  // group, the step listeners record what is under way first, as steps of their own.
  // While an undo or redo runs, nothing runs and nothing is recorded: the push would delete
  // the entries from the stack's index on, the one being undone or redone among them. Nor
  // while another command is being pushed: the stack would take the inner entry before the
  // outer one whose first run made it, so undoing the outer one would come second. The
  // refusal is logged as an error and false returned.
  bool Execute(ICommand const& command);

  // Takes back or repeats one step of the stack. Every undo and redo of the program runs
  // through these, so the processor knows when one runs. False when there is no step to
  // take, or when it is asked for during an undo, a redo or a command's first run. Unless
  // it is refused so, the step listeners are told first, and what they record is on the
  // stack before the step is chosen: an undo asked for during a drag takes back that drag.
  bool Undo();
  bool Redo();
  // Settles what the user has under way before an action reads the project, as steps of
  // their own: a drag still held ends where the mouse is, then typing left in a field
  // commits to the item it was typed for. Every user action that is not an undo or redo runs
  // it first (a save, New, Open, a close, a page button, a key); a recording runs it too,
  // so a command never overtakes what was under way. Nothing happens while a step of the
  // history runs, inside a group already opened, or while another settle is under way.
  void Settle();
  // Listeners told before the history changes (see IHistoryStepListener): before each
  // command is recorded outside another step and group, and before each undo or redo.
  // Null and repeated registrations are ignored; a listener removes itself before it goes.
  void AddStepListener(IHistoryStepListener* listener);
  void RemoveStepListener(IHistoryStepListener* listener);
  // Whether an undo or redo runs: its commands and everything the stack announces meanwhile.
  bool IsReplaying() const;
  // Whether a step of the history runs: an undo, a redo, or a command being recorded. Nothing
  // may be recorded until it ends.
  bool IsBusy() const;

  // Commands executed between the two calls are undone and redone as one step. The
  // group's entry is opened only by its first recorded command: a group that records
  // nothing leaves no entry, so it neither erases the redo history nor marks the project
  // modified. Groups nest; each start needs its end.
  void StartUndoGroup(QString const& text);
  void EndUndoGroup();

  // Opens a group for its lifetime, so every way out of a scope (early return,
  // exception) closes it.
  class ScopedUndoGroup {
   public:
    explicit ScopedUndoGroup(QString const& text, CommandProcessor* processor = Instance());
    ~ScopedUndoGroup();
    ScopedUndoGroup(const ScopedUndoGroup&) = delete;
    ScopedUndoGroup& operator=(const ScopedUndoGroup&) = delete;

   private:
    CommandProcessor* processor_;
  };

  QUndoStack* GetUndoStack();

  // Marks a command's undo or redo as running while the stack is driven directly rather
  // than through Undo and Redo (a command's redo while it is being pushed is its first run,
  // not a replay). Commands report themselves; nothing else needs it.
  class ReplayScope {
   public:
    // For a redo, or else an undo.
    explicit ReplayScope(bool redo);
    ~ReplayScope();
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;

   private:
    bool counted_;
  };

 private:
  CommandProcessor();

  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
