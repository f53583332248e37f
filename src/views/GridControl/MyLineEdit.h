#pragma once

#include <QLineEdit>

namespace vornsys {

// A line edit that reports keyboard focus changes as signals, after its own handling, and
// leaves Undo and Redo to the window while it has no typing of its own to take back.
class MyLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MyLineEdit(QWidget* parent = nullptr);

  // Public so the test-tool typing of the line-edit property can hand synthetic key
  // events straight to the edit; both go to QLineEdit unchanged.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 signals:
  void focusGained();
  void focusLost();

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vornsys
