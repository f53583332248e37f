#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QEvent;

namespace vornsys {

// Lets the text caret blink while the user works and keeps it lit, without blinking,
// once no key, button or wheel has been used for a while; the next one brings the
// blinking back. A blinking caret repaints its field twice a second, and in our window
// every such repaint costs far more than the caret: the window holds GL views, so each
// repaint composes the whole window again, and the array and surface panels are drawn
// through an opacity effect, so a caret in one of them renders the whole panel again.
// An idle program whose focus sat in a panel field (as it does after typing a value for
// the selected array) spent about a tenth of a core on it.
class CaretBlinkTimeout : public QObject {
 public:
  static constexpr std::chrono::milliseconds kIdleTime{10000};

  // Watches the application's input from now on; the caret blinks at the flash time the
  // application has now. The destructor gives that flash time back.
  explicit CaretBlinkTimeout(std::chrono::milliseconds idle = kIdleTime, QObject* parent = nullptr);
  ~CaretBlinkTimeout() override;

  bool blinking() const { return !stopped_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();

  int flashTime_ = 0;
  bool stopped_ = false;
  QTimer idle_;
};

}  // namespace vornsys
