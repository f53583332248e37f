#pragma once

#include <QSlider>

namespace vornsys {

// A slider that reports keyboard focus changes as signals, after its own handling.
class MySlider : public QSlider {
  Q_OBJECT

 public:
  explicit MySlider(QWidget* parent = nullptr);

 signals:
  void focusGained();
  void focusLost();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vornsys
