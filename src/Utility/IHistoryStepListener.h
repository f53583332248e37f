#pragma once

namespace vornsys {

// Told by the command processor before the history changes, while recording is still
// allowed, so that what the user has under way and not recorded yet is settled first:
// - onSettleAsked: before a command is recorded (outside any other step and group), and
//   before a user action that reads the project, recorded or not (a save, New, a page
//   button: CommandProcessor::Settle); what a listener records then is a step of its own;
// - onHistoryStepAsked: before an undo or redo runs; what a listener records then is on
//   the stack before the step is chosen, so an undo takes it back.
// A drag that keeps its start ends here, or the step would change the model under it and
// its end be worked out from values the step replaced; typing left in a field commits on a
// recording and is held across an undo or redo. The processor never owns its listeners.
class IHistoryStepListener {
 public:
  // What a listener holds under way. Gestures settle before typing: a drag ends as one step
  // where the mouse is, then typed values commit as steps of their own.
  enum class Holds { Gesture, Typing };

  virtual void onSettleAsked() {}
  virtual void onHistoryStepAsked() {}
  virtual Holds holds() const { return Holds::Gesture; }

 protected:
  ~IHistoryStepListener() = default;
};

}  // namespace vornsys
