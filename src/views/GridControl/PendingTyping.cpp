#include "src/views/GridControl/PendingTyping.h"

#include <QApplication>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/IHistoryStepListener.h"
#include "src/views/GridControl/ITypingField.h"

namespace vornsys {

bool PendingTyping::MayCommit() { return !CommandProcessor::Instance()->IsBusy(); }

ITypingField* PendingTyping::TypedField() {
  // The focus may sit on a text box inside the field's widget; the field is an ancestor.
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (auto* field = dynamic_cast<ITypingField*>(widget)) {
      return field->hasPendingTyping() ? field : nullptr;
    }
  }
  return nullptr;
}

void PendingTyping::Commit() {
  // Inside a step nothing is committed: the field drops its typing if the step takes the
  // focus from it, and the step's hold settles it otherwise.
  if (!MayCommit()) {
    return;
  }
  if (ITypingField* field = TypedField()) {
    field->commitPendingTyping();
  }
}

void PendingTyping::Install() {
  // Lives as long as the processor: both are made once and last until the program ends.
  struct CommitBeforeRecording : IHistoryStepListener {
    void onSettleAsked() override { Commit(); }
    Holds holds() const override { return Holds::Typing; }
  };
  static CommitBeforeRecording listener;
  static const bool installed = (CommandProcessor::Instance()->AddStepListener(&listener), true);
  static_cast<void>(installed);
}

void PendingTyping::Drop() {
  if (ITypingField* field = TypedField()) {
    field->dropPendingTyping();
  }
}

PendingTyping::PendingTyping() {
  if (ITypingField* field = TypedField()) {
    widget_ = field->typingWidget();
  }
}

PendingTyping::~PendingTyping() { Release(false); }

ITypingField* PendingTyping::Held() const { return widget_ ? dynamic_cast<ITypingField*>(widget_.data()) : nullptr; }

QWidget* PendingTyping::Field() const { return widget_.data(); }

void PendingTyping::Release(bool itemUnchanged) {
  ITypingField* field = Held();
  widget_.clear();
  if (field == nullptr || !field->hasPendingTyping()) {
    return;
  }
  if (!itemUnchanged || !field->keepsPendingTyping()) {
    field->dropPendingTyping();
  }
}

}  // namespace vornsys
