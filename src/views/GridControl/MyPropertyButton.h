#pragma once

#include <QPushButton>

namespace vornsys {

// The push button the property widgets and panels are built on: reports keyboard focus
// changes as signals (before its own handling) and clicks itself on Return, Enter and
// Space, so every button of a panel can be driven from the keyboard.
class MyPropertyButton : public QPushButton {
  Q_OBJECT

 public:
  explicit MyPropertyButton(QWidget* parent = nullptr);

 signals:
  void focusGained();
  void focusLost();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vornsys
