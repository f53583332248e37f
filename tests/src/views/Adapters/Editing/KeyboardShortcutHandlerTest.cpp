/*
 * Checks KeyboardShortcutHandler, which binds key sequences to functions on a single page widget.
 * The fixture holds two pages in a shown, active QStackedWidget, and Press sends real key clicks
 * to one page. Cases cover running bound keys, refusing a duplicate or an empty binding with a log
 * entry, choosing which page acts from the shown page, ending the bindings when the handler goes,
 * and a logic_error for a null page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "src/views/Adapters/KeyboardShortcutHandler.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

// Two pages in one shown, active window, as the work pages are in the main window.
class KeyboardShortcutHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages_.addWidget(&first_);
    pages_.addWidget(&second_);
    pages_.resize(200, 100);
    pages_.show();
    QApplication::setActiveWindow(&pages_);
    // Qt delivers shortcuts only in the active window, so the cases wait here for activation or
    // fail at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages_, testing::kSettleMs));
  }

  void TearDown() override {
    pages_.removeWidget(&first_);
    pages_.removeWidget(&second_);
  }

  static void Press(QWidget* page, QKeySequence const& sequence) {
    // Only the first chord of the sequence is sent; its int holds key and modifiers together, so
    // Ctrl+D splits into Key_D with ControlModifier.
    const int combined = sequence[0];
    QTest::keyClick(page, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
  }

  QStackedWidget pages_;
  QWidget first_;
  QWidget second_;
};

TEST_F(KeyboardShortcutHandlerTest, BoundKeysRunTheirFunctions) {
  KeyboardShortcutHandler handler(&first_);
  int zoomIn = 0, zoomOut = 0, nudgeLeft = 0;
  // Ctrl+= and Ctrl++ are different sequences, so both may run the same action.
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+="), [&] { ++zoomIn; }));
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl++"), [&] { ++zoomIn; }));
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+-"), [&] { ++zoomOut; }));
  EXPECT_TRUE(handler.add(QKeySequence(Qt::Key_Left), [&] { ++nudgeLeft; }));

  Press(&first_, QKeySequence("Ctrl+="));
  Press(&first_, QKeySequence("Ctrl++"));
  Press(&first_, QKeySequence("Ctrl+-"));
  Press(&first_, QKeySequence(Qt::Key_Left));
  Press(&first_, QKeySequence(Qt::Key_Left));

  EXPECT_EQ(zoomIn, 2);
  EXPECT_EQ(zoomOut, 1);
  EXPECT_EQ(nudgeLeft, 2);
}

TEST_F(KeyboardShortcutHandlerTest, ASecondBindingOfAKeyIsRefusedAndTheFirstStays) {
  testing::LogCapture log;
  KeyboardShortcutHandler handler(&first_);
  int first = 0, second = 0;
  ASSERT_TRUE(handler.add(QKeySequence::Delete, [&] { ++first; }));
  EXPECT_FALSE(handler.add(QKeySequence::Delete, [&] { ++second; }));
  // The refused binding logs this text, and the Delete key stays with the first function.
  EXPECT_TRUE(log.waitFor("QShortcut has already been assigned"));

  Press(&first_, QKeySequence::Delete);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(KeyboardShortcutHandlerTest, EmptyKeyOrTaskIsRefused) {
  testing::LogCapture log;
  KeyboardShortcutHandler handler(&first_);
  EXPECT_FALSE(handler.add(QKeySequence("Ctrl+A"), {}));
  EXPECT_FALSE(handler.add(QKeySequence(), [] {}));
  log.settle();
  // Each refusal logs once, giving exactly two entries for the two calls above.
  EXPECT_EQ(log.count("shortcutKey or task was not specified"), 2);
  // Neither refusal took the key: it can still be bound.
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+A"), [] {}));
}

TEST_F(KeyboardShortcutHandlerTest, PagesBindTheSameKeyAndOnlyTheShownPageActs) {
  KeyboardShortcutHandler venue(&first_);
  KeyboardShortcutHandler speakers(&second_);
  int onVenue = 0, onSpeakers = 0;
  ASSERT_TRUE(venue.add(QKeySequence("Ctrl+D"), [&] { ++onVenue; }));
  ASSERT_TRUE(speakers.add(QKeySequence("Ctrl+D"), [&] { ++onSpeakers; }));

  // Both pages hold Ctrl+D, yet each press reaches only the handler of the shown page: one for the
  // first page, two for the second.
  pages_.setCurrentWidget(&first_);
  Press(&first_, QKeySequence("Ctrl+D"));
  pages_.setCurrentWidget(&second_);
  Press(&second_, QKeySequence("Ctrl+D"));
  Press(&second_, QKeySequence("Ctrl+D"));

  EXPECT_EQ(onVenue, 1);
  EXPECT_EQ(onSpeakers, 2);
}

TEST_F(KeyboardShortcutHandlerTest, TasksStopWithTheHandlerWhileThePageLives) {
  int calls = 0;
  {
    KeyboardShortcutHandler handler(&first_);
    ASSERT_TRUE(handler.add(QKeySequence(Qt::Key_Up), [&] { ++calls; }));
    Press(&first_, QKeySequence(Qt::Key_Up));
  }
  // The page still exists, but the handler is gone, so this press changes nothing and calls stays
  // 1.
  Press(&first_, QKeySequence(Qt::Key_Up));
  EXPECT_EQ(calls, 1);
}

TEST(KeyboardShortcutHandlerNullTest, NullPageThrowsAndIsLogged) {
  testing::LogCapture log;
  // The constructor logs the missing page before it throws, and the log check below needs at least
  // two entries.
  EXPECT_THROW(KeyboardShortcutHandler handler(nullptr), std::logic_error);
  EXPECT_TRUE(log.waitFor("::KeyboardShortcutHandler() Line"));
  EXPECT_GE(log.count("Expected resource not created or set properly"), 2);
}

}  // namespace
}  // namespace vornsys
