#pragma once

namespace vornsys {

// Told by the command processor before the history changes, while recording is still
// allowed, so that what the user has under way and not recorded yet is settled first:
// - before a command is recorded (outside any other step and group): what a listener
//   records then is a step of its own, before that command;
// - before an undo or redo runs: what a listener records then is on the stack before the
//   step is chosen, so an undo takes it back.
// A drag that keeps its start ends here, or the step would change the model under it and
// its end be worked out from values the step replaced; typing left in a field commits on a
// recording and is held across an undo or redo. The processor never owns its listeners.
class IHistoryStepListener {
 public:
  virtual void onRecordingAsked() {}
  virtual void onHistoryStepAsked() {}

 protected:
  ~IHistoryStepListener() = default;
};

}  // namespace vornsys
