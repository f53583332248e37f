#pragma once

#include <QLineEdit>

namespace vornsys {

// A line edit that reports keyboard focus changes as signals, after its own handling.
class MyLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MyLineEdit(QWidget* parent = nullptr);

 signals:
  void focusGained();
  void focusLost();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace vornsys
