/*
 * Carries one drag from its first move to its single commit. modify forwards each move to the
 * preview function and marks the drag as changed. commit passes that mark to the commit function
 * and closes the operation; a later commit is only logged.
 */
#include "src/views/Adapters/IterativeUndoOperation.h"

#include <utility>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

IterativeUndoOperation::IterativeUndoOperation(CommitFunction commit, std::string const& name)
    : commitFunction_(std::move(commit)), name_(name) {}

IterativeUndoOperation::~IterativeUndoOperation() {
  if (inProgress_) {
    DuskwrenLogger::instance()->log(
        LogLevel::Error,
        QString("IterativeUndoOperation %1 deleted while in progress").arg(QString::fromUtf8(name_.c_str())));
  }
}

void IterativeUndoOperation::setModifyFunction(ModifyFunction modify) {
  if (modify) modifyFunction_ = std::move(modify);
}

void IterativeUndoOperation::modify(view::MouseAction const& action) {
  // With no modify function a move changes nothing and modified_ stays false, so the commit treats
  // the drag as a click.
  if (!modifyFunction_) return;
  modifyFunction_(action);
  modified_ = true;
}

void IterativeUndoOperation::commit(view::MouseAction const& action) {
  if (!inProgress_) {
    DuskwrenLogger::instance()->log(
        LogLevel::Error,
        QString("IterativeUndoOperation commit called more than once for %1").arg(QString::fromUtf8(name_.c_str())));
    return;
  }
  commitFunction_(modified_, action);
  inProgress_ = false;
}

}  // namespace vornsys
