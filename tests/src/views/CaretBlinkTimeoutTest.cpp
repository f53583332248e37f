// The caret stops blinking once the user has left the program alone, so an idle program
// whose focus sits in a field no longer repaints that field (and, in the real window, the
// whole panel and window around it) twice a second; any key brings the blinking back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <chrono>

#include "src/views/CaretBlinkTimeout.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

using ::vornsys::testing::kSettleMs;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

class CaretBlinkTimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    flashTime_ = QApplication::cursorFlashTime();
    // A short flash time: the caret toggles every 20 ms.
    QApplication::setCursorFlashTime(40);
    edit_.setText("4.0");
    edit_.show();
    edit_.activateWindow();
    edit_.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_.hasFocus(); }, kSettleMs));
  }
  void TearDown() override { QApplication::setCursorFlashTime(flashTime_); }

  int flashTime_ = 0;
  QLineEdit edit_;
};

TEST_F(CaretBlinkTimeoutTest, AnIdleFieldIsNotRepaintedUntilAKeyBringsTheBlinkingBack) {
  PaintCounter counter(&edit_);
  {
    CaretBlinkTimeout timeout(std::chrono::milliseconds(200));
    // Blinking while the user works.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 3; }, kSettleMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeout.blinking(); }, kSettleMs));
    QCoreApplication::processEvents();  // the last repaint the stop itself asks for
    // Idle: fifteen of the caret's half periods pass without a repaint.
    const int before = counter.paints;
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, before);

    QTest::keyClick(&edit_, Qt::Key_End);
    EXPECT_TRUE(timeout.blinking());
    EXPECT_EQ(QApplication::cursorFlashTime(), 40);
    const int resumed = counter.paints;
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= resumed + 3; }, kSettleMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeout.blinking(); }, kSettleMs));
  }
  // Gone while the caret was lit: the application's flash time is back.
  EXPECT_EQ(QApplication::cursorFlashTime(), 40);
}

}  // namespace
}  // namespace vornsys
