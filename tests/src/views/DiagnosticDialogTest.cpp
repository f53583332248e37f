// The diagnostics window fed by the real logger: its writer thread emits each line, which
// reaches the window as a queued call while the window is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/DiagnosticDialog.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

// Sees every written line on the user-interface thread. Connected after the window, its
// queued call for a line runs after the window's, so once it has seen a line the window
// has handled (or dropped) it too.
class LineWatcher : public QObject {
 public:
  // Calls setEventListener on the logger before connecting, then connects logEventRx with this
  // watcher as context, so each line arrives as a call on the watcher's thread and is appended in
  // order.
  LineWatcher() {
    DuskwrenLogger::instance()->setEventListener();
    connect(DuskwrenLogger::instance(), &DuskwrenLogger::logEventRx, this,
            [this](const QString& line) { lines.append(line); });
  }
  // Polls with QTest::qWaitFor, which keeps processing events, so queued lines can arrive during
  // the wait; true once any line ends with text, false after testing::kSettleMs.
  bool waitFor(const QString& text) {
    return QTest::qWaitFor(
        [&] {
          for (const QString& line : lines) {
            if (line.endsWith(text)) return true;
          }
          return false;
        },
        testing::kSettleMs);
  }
  // Every line seen, oldest first; nothing removes from it.
  QStringList lines;
};

class DiagnosticDialogTest : public ::testing::Test {
 protected:
  QListWidget* list() { return dialog_.findChild<QListWidget*>("lstLogMessages"); }
  QPushButton* button(const char* name) { return dialog_.findChild<QPushButton*>(name); }
  // Row texts from top to bottom, which is newest first once lines come from the logger.
  QStringList rows() {
    QStringList texts;
    for (int row = 0; row < list()->count(); ++row) texts << list()->item(row)->text();
    return texts;
  }
  // Number of rows ending with text: 0 shows a line was dropped, 1 that it was added once.
  int rowsEndingWith(const QString& text) {
    int found = 0;
    for (const QString& row : rows()) found += row.endsWith(text) ? 1 : 0;
    return found;
  }
  // Sends text through the logger singleton at Error level, so it takes the same path as any
  // logged line.
  static void Log(const QString& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

  DiagnosticDialog dialog_{nullptr};
};

TEST_F(DiagnosticDialogTest, KeepsTheNewestFiveThousandLinesNewestFirst) {
  dialog_.show();
  LineWatcher watcher;
  for (int i = 0; i <= 5000; ++i) Log(QString("capped line %1").arg(i));
  ASSERT_TRUE(watcher.waitFor("capped line 5000"));
  ASSERT_EQ(list()->count(), 5000);
  EXPECT_TRUE(list()->item(0)->text().endsWith("capped line 5000"));
  EXPECT_TRUE(list()->item(4999)->text().endsWith("capped line 1"));
  EXPECT_EQ(rowsEndingWith("capped line 0"), 0);
}

TEST_F(DiagnosticDialogTest, LinesWhilePausedOrHiddenNeverAppear) {
  dialog_.show();
  LineWatcher watcher;
  // Pausing turns the button's text to Resume; the watcher seeing the paused line proves it was
  // delivered and dropped, not still waiting in the queue.
  button("btnPause")->click();
  EXPECT_EQ(button("btnPause")->text(), "Resume");
  Log("line while paused");
  ASSERT_TRUE(watcher.waitFor("line while paused"));
  button("btnPause")->click();
  EXPECT_EQ(button("btnPause")->text(), "Pause");
  Log("after resuming");
  ASSERT_TRUE(watcher.waitFor("after resuming"));

  // Closing hides the window; a line logged while hidden must not be added when it is shown again.
  button("btnClose")->click();
  EXPECT_FALSE(dialog_.isVisible());
  Log("line while hidden");
  ASSERT_TRUE(watcher.waitFor("line while hidden"));
  // Showing again reconnects the window after the first watcher, so that watcher no longer proves
  // the window's call has run.
  dialog_.show();
  LineWatcher again;  // connected after the window's new connection
  Log("after showing again");
  ASSERT_TRUE(again.waitFor("after showing again"));

  EXPECT_EQ(rowsEndingWith("line while paused"), 0);
  EXPECT_EQ(rowsEndingWith("line while hidden"), 0);
  EXPECT_EQ(rowsEndingWith("after resuming"), 1);
  EXPECT_EQ(rowsEndingWith("after showing again"), 1);
}

// A second show of a window that is already visible must not add a second connection, or each line
// would give two rows.
TEST_F(DiagnosticDialogTest, ShowingTwiceStillAddsOneRowPerLine) {
  dialog_.setVisible(true);
  dialog_.setVisible(true);
  LineWatcher watcher;
  Log("one line");
  ASSERT_TRUE(watcher.waitFor("one line"));
  EXPECT_EQ(rowsEndingWith("one line"), 1);
}

TEST_F(DiagnosticDialogTest, CopyAndClearOnlyWhilePausedAndCopyJoinsRowsWithLineBreaks) {
  EXPECT_EQ(button("btnPause")->text(), "Pause");
  EXPECT_FALSE(button("btnCopy")->isEnabled());
  EXPECT_FALSE(button("btnClear")->isEnabled());
  // Fed directly, bypassing the logger: B then A, so A ends on top and a copy reads A, then B.
  dialog_.handleRxLogEvent("B");
  dialog_.handleRxLogEvent("A");
  button("btnPause")->click();
  EXPECT_TRUE(button("btnCopy")->isEnabled());
  EXPECT_TRUE(button("btnClear")->isEnabled());

  button("btnCopy")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "A\nB");
  button("btnClear")->click();
  EXPECT_EQ(list()->count(), 0);
  // Copying with no rows puts an empty string on the clipboard.
  button("btnCopy")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(DiagnosticDialogTest, FormAndClosingBehaviour) {
  EXPECT_EQ(dialog_.objectName(), "vornsys__DiagnosticDialog");
  EXPECT_EQ(dialog_.windowTitle(), "Diagnostics");
  // With WA_QuitOnClose off, closing this window does not count toward quitting the application.
  EXPECT_FALSE(dialog_.testAttribute(Qt::WA_QuitOnClose));
}

}  // namespace
}  // namespace vornsys
