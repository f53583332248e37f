#include "src/views/GridControl/MultiLineEditPropertyImpl.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/FieldUndoKeys.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {

MultiLineEditPropertyImpl::MultiLineEditPropertyImpl(const QString& name)
    : QPlainTextEdit(nullptr), IBindablePropertyImpl(MultiLineEditProperty), focusPolicy_(focusPolicy()) {
  CheckTextEmpty(name);
  setObjectName(name);
  setBoundName(name);
  setWordWrapMode(QTextOption::WordWrap);
  focusPolicy_ = focusPolicy();
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!showingText_ && !edited_) {
      edited_ = true;
      // The first keystroke names the item the typing is for, whatever is shown when it
      // commits.
      firePropertyEventListener(PropertyTypingStarted, QVariant());
    }
    enforceMaxLength();
  });
}

void MultiLineEditPropertyImpl::setMaxLength(int maxLength) {
  if (maxLength <= 0) {
    throw std::logic_error("Max length must be greater than 0");
  }
  maxLength_ = maxLength;
}

int MultiLineEditPropertyImpl::maxLength() const { return maxLength_; }

void MultiLineEditPropertyImpl::enforceMaxLength() {
  if (toPlainText().length() <= maxLength_) {
    return;
  }
  // One character before the cursor per event-loop pass: the deletion changes the text
  // again and so brings the next pass, until the text fits. Typed characters beyond the
  // limit vanish right after they appear. The deferred step checks the length again, so
  // deletions queued by two quick changes never cut the text below the limit.
  QTimer::singleShot(0, this, [this] {
    if (toPlainText().length() > maxLength_) {
      textCursor().deletePreviousChar();
    }
  });
}

bool MultiLineEditPropertyImpl::event(QEvent* event) {
  const bool handled = QPlainTextEdit::event(event);
  PassUnusedUndoKeys(event, document()->isUndoAvailable(), document()->isRedoAvailable());
  return handled;
}

void MultiLineEditPropertyImpl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();  // Tab moves on to the next field instead of writing a tab
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEditPropertyImpl::focusInEvent(QFocusEvent* event) {
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  firePropertyEventListener(PropertyFocusGained, QVariant());
  QPlainTextEdit::focusInEvent(event);
}

void MultiLineEditPropertyImpl::focusOutEvent(QFocusEvent* event) {
  if (!PendingTyping::MayCommit()) {
    // The focus leaves in the middle of an undo, a redo or another command: the typing was
    // for a state that is gone, and the text is not the user's to commit.
    dropPendingTyping();
  }
  // Only typing commits: a focus that came and went writes nothing, or the text shown would
  // land on whatever item the panel shows by then. The typing is taken before it is
  // committed, so it commits once (see LineEditPropertyImpl::focusOutEvent).
  const bool typed = edited_;
  edited_ = false;
  if (typed) {
    firePropertyEventListener(PropertyValueChanged, QVariant());
  }
  firePropertyEventListener(PropertyFocusLost, QVariant());
  QPlainTextEdit::focusOutEvent(event);
}

bool MultiLineEditPropertyImpl::hasPendingTyping() const { return edited_ && hasFocus(); }

void MultiLineEditPropertyImpl::dropPendingTyping() {
  if (!edited_) {
    return;
  }
  edited_ = false;
  showText(boundText_);
}

void MultiLineEditPropertyImpl::showText(const QString& text) {
  showingText_ = true;
  setPlainText(text.left(maxLength_));
  showingText_ = false;
}

void MultiLineEditPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(this, focus); }

bool MultiLineEditPropertyImpl::boundPropertyFocus() const { return hasFocus(); }

QVariant MultiLineEditPropertyImpl::boundValue() const { return toPlainText(); }

void MultiLineEditPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::UiTheme(1);
  const QString enabled = AppStyleFormatter::create(
      "QPlainTextEdit",
      {{"border", day ? "0.5px solid #aaaaaa" : "0.5px solid #777777"}, {"color", day ? "#000000" : "#FFFFFF"}});
  const QString disabled =
      AppStyleFormatter::create("QPlainTextEdit:disabled", {{"color", day ? "#aaaaaa" : "#575757"}});
  setStyleSheet(enabled + " " + disabled);
}

void MultiLineEditPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setReadOnly(!enabled);
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(focusPolicy_);
    return;
  }
  setFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    setBoundValue(QString(), false);
  }
}

QWidget* MultiLineEditPropertyImpl::getWidget() const { return const_cast<MultiLineEditPropertyImpl*>(this); }

void MultiLineEditPropertyImpl::squish_set_display_value(const QVariant& value) {
  if (value.type() != QVariant::String) {
    LogInvariantFailure("QVariant is not of type String expected by API.", __FILE__, "squish_set_display_value",
                        __LINE__);
    return;
  }
  setBoundPropertyFocus(true);
  for (const QChar unit : value.toString()) {
    const int key = unit.unicode() <= 255 ? static_cast<signed char>(unit.unicode()) : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(unit), false, 1);
    QKeyEvent release(QEvent::KeyPress, key, Qt::NoModifier, QString(unit), false, 1);
    keyPressEvent(&press);
    keyReleaseEvent(&release);
  }
}

QVariant MultiLineEditPropertyImpl::squish_display_value() const { return boundValue(); }

bool MultiLineEditPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (value.type() != QVariant::String) {
    LogInvariantFailure("Bound type was of an unexpected type", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  if (hasPendingTyping() && value.toString() == boundText_) {
    // A page shows its item anew in every field after a change of any one of them, an undo
    // or redo included. What the user is typing here is not the model's yet: it stays,
    // unless the value it would replace has changed.
    return true;
  }
  boundText_ = value.toString();
  edited_ = false;
  showText(boundText_);
  return true;
}

}  // namespace vornsys
