/*
 * Listens to the logger's line signal only while the window is visible, and puts each line at the
 * top of a list capped at maxRows_ rows. The Pause button's caption is the pause state itself:
 * enablePausedControls switches it between Pause and Resume and enables Copy and Clear only while
 * paused, and isPaused reads it back.
 */
#include "src/views/DiagnosticDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Ui_DiagnosticDialog.h"

namespace vornsys {
namespace {
// The one caption that means running; isPaused compares the button text against it.
const QString kPause = QStringLiteral("Pause");
}  // namespace

DiagnosticDialog::DiagnosticDialog(QWidget* parent) : QDialog(parent), ui_(new Ui_DiagnosticDialog) {
  ui_->setupUi(this);
  maxRows_ = 5000;
  // Closing this window must not end the application when it is the last one left.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Starts running, with the caption Pause and Copy and Clear disabled.
  enablePausedControls(false);
  connect(ui_->btnClear, &QPushButton::clicked, this, &DiagnosticDialog::btnClearClicked);
  connect(ui_->btnClose, &QPushButton::clicked, this, &DiagnosticDialog::btnCloseClicked);
  connect(ui_->btnCopy, &QPushButton::clicked, this, &DiagnosticDialog::btnCopyClicked);
  connect(ui_->btnPause, &QPushButton::clicked, this, &DiagnosticDialog::btnPauseClicked);
}

DiagnosticDialog::~DiagnosticDialog() {
  // The logger connection is dropped before ui_ is deleted, so no line can reach a list that is
  // being torn down.
  disconnect(logConnection_);
  delete ui_;
}

bool DiagnosticDialog::isPaused() const { return ui_->btnPause->text() != kPause; }

void DiagnosticDialog::enablePausedControls(bool isEnabled) {
  ui_->btnPause->setText(isEnabled ? QStringLiteral("Resume") : kPause);
  ui_->btnClear->setEnabled(isEnabled);
  ui_->btnCopy->setEnabled(isEnabled);
}

// A click pauses while the caption reads Pause, and resumes otherwise.
void DiagnosticDialog::btnPauseClicked() { enablePausedControls(ui_->btnPause->text() == kPause); }

void DiagnosticDialog::handleRxLogEvent(const QString& msg) {
  if (isPaused()) {
    return;  // nothing is buffered while paused
  }
  // Newest line first; when a 5001st row pushes the count past maxRows_, the row at index 5000,
  // the oldest, is deleted.
  ui_->lstLogMessages->insertItem(0, msg);
  if (ui_->lstLogMessages->count() > maxRows_) {
    delete ui_->lstLogMessages->takeItem(maxRows_);
  }
}

void DiagnosticDialog::btnCopyClicked() {
  QStringList rows;
  // Rows are copied top to bottom, so the newest line comes first, one line per row.
  for (int row = 0; row < ui_->lstLogMessages->count(); ++row) {
    rows << ui_->lstLogMessages->item(row)->text();
  }
  QApplication::clipboard()->setText(rows.join(QStringLiteral("\n")));
}

void DiagnosticDialog::btnClearClicked() { ui_->lstLogMessages->clear(); }

void DiagnosticDialog::btnCloseClicked() { setVisible(false); }

void DiagnosticDialog::setVisible(bool visible) {
  DuskwrenLogger* logger = DuskwrenLogger::instance();
  if (visible) {
    logger->setEventListener();
    // One connection while shown, however often the window is shown again.
    if (!logConnection_) {
      logConnection_ = connect(logger, &DuskwrenLogger::logEventRx, this, &DiagnosticDialog::handleRxLogEvent);
    }
  } else {
    // Resetting to an empty connection lets the next show see it as invalid and connect once
    // again.
    disconnect(logConnection_);
    logConnection_ = QMetaObject::Connection();
  }
  QDialog::setVisible(visible);
}

}  // namespace vornsys
