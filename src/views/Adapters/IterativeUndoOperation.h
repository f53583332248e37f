#pragma once

#include <functional>
#include <string>

#include "src/views/Render/MouseAction.h"

namespace vornsys {

// One mouse-drag edit. Every move runs the modify function, a preview that records no
// undo; the end runs the commit function once, which records the whole drag as one undo
// entry, or treats it as a click when no move was previewed. The name only appears in
// the warnings, to tell which drag went wrong.
class IterativeUndoOperation {
 public:
  using CommitFunction = std::function<void(bool modified, view::MouseAction const&)>;
  using ModifyFunction = std::function<void(view::MouseAction const&)>;

  IterativeUndoOperation(CommitFunction commit, std::string const& name);
  // A drag dropped before its end keeps its preview but records nothing; worth a warning.
  ~IterativeUndoOperation();

  IterativeUndoOperation(IterativeUndoOperation const&) = delete;
  IterativeUndoOperation& operator=(IterativeUndoOperation const&) = delete;

  // An empty function keeps the one set before.
  void setModifyFunction(ModifyFunction modify);
  void modify(view::MouseAction const& action);
  // Runs the commit function the first time only; a second call would record the drag twice.
  void commit(view::MouseAction const& action);
  // True until the first commit: only then may the holder feed it moves or end it.
  bool inProgress() const { return inProgress_; }

 private:
  CommitFunction commitFunction_;
  ModifyFunction modifyFunction_;
  bool inProgress_ = true;
  std::string name_;
  bool modified_ = false;
};

}  // namespace vornsys
