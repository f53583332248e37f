#include "src/Utility/BaseCommand.h"

#include "src/Utility/CommandProcessor.h"

namespace vornsys {

BaseCommand::BaseCommand(QString const& text, bool undoable) : QUndoCommand(text), undoable_(undoable) {}

BaseCommand::~BaseCommand() = default;

bool BaseCommand::Execute() const {
  if (undoable_) return false;
  // Running a command may change what it holds (a do function's captures, for example);
  // the const in the interface only promises that the caller's object is not recorded.
  return const_cast<BaseCommand*>(this)->DoExecute();
}

QUndoCommand* BaseCommand::GetUndoCommand() const {
  if (!undoable_) return nullptr;
  return const_cast<BaseCommand*>(this);
}

void BaseCommand::undo() {
  const CommandProcessor::ReplayScope replay(false);
  if (undoable_) DoUndo();
}

void BaseCommand::redo() {
  const CommandProcessor::ReplayScope replay(true);
  if (undoable_) DoExecute();
}

void BaseCommand::CloneBase(BaseCommand const& other) {
  setText(other.text());
  undoable_ = other.undoable_;
}

}  // namespace vornsys
