#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QString>

namespace vornsys {

struct Ui_DiagnosticDialog;

// Shows the application's log lines as they are written, newest at the top, at most 5000
// of them. Lines arrive only while the window is shown and not paused; while paused the
// rows can be copied to the clipboard or cleared.
class DiagnosticDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DiagnosticDialog(QWidget* parent);
  ~DiagnosticDialog() override;

  void setVisible(bool visible) override;

 public slots:
  void handleRxLogEvent(const QString& msg);
  void btnPauseClicked();
  void btnCopyClicked();
  void btnClearClicked();
  void btnCloseClicked();
  void enablePausedControls(bool isEnabled);

 private:
  // Paused exactly while the Pause button does not read "Pause".
  bool isPaused() const;

  Ui_DiagnosticDialog* ui_ = nullptr;
  int maxRows_ = 5000;
  QMetaObject::Connection logConnection_;
};

}  // namespace vornsys
