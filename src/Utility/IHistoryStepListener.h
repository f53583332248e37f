#pragma once

namespace vornsys {

// Told when an undo or redo is asked of the command processor, before the step runs and
// while recording is still allowed. What holds a change it has not recorded yet (a drag
// whose start it keeps) ends it here and records it: the step would otherwise change the
// model under it, and its end would then be worked out from values the step replaced.
// The processor never owns its listeners.
class IHistoryStepListener {
 public:
  virtual void onHistoryStepAsked() = 0;

 protected:
  ~IHistoryStepListener() = default;
};

}  // namespace vornsys
