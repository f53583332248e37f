#include "src/views/Adapters/KeyboardShortcutHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys {
namespace {

// Two pages in one shown, active window, as the work pages are in the main window.
class KeyboardShortcutHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pages.addWidget(&m_first);
    m_pages.addWidget(&m_second);
    m_pages.resize(200, 100);
    m_pages.show();
    QApplication::setActiveWindow(&m_pages);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_pages));
  }

  void TearDown() override {
    m_pages.removeWidget(&m_first);
    m_pages.removeWidget(&m_second);
  }

  static void Press(QWidget* page, QKeySequence const& sequence) {
    const int combined = sequence[0];
    QTest::keyClick(page, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
  }

  QStackedWidget m_pages;
  QWidget m_first;
  QWidget m_second;
};

TEST_F(KeyboardShortcutHandlerTest, BoundKeysRunTheirFunctions) {
  KeyboardShortcutHandler handler(&m_first);
  int zoomIn = 0, zoomOut = 0, nudgeLeft = 0;
  // Ctrl+= and Ctrl++ are different sequences, so both may run the same action.
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+="), [&] { ++zoomIn; }));
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl++"), [&] { ++zoomIn; }));
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+-"), [&] { ++zoomOut; }));
  EXPECT_TRUE(handler.add(QKeySequence(Qt::Key_Left), [&] { ++nudgeLeft; }));

  Press(&m_first, QKeySequence("Ctrl+="));
  Press(&m_first, QKeySequence("Ctrl++"));
  Press(&m_first, QKeySequence("Ctrl+-"));
  Press(&m_first, QKeySequence(Qt::Key_Left));
  Press(&m_first, QKeySequence(Qt::Key_Left));

  EXPECT_EQ(zoomIn, 2);
  EXPECT_EQ(zoomOut, 1);
  EXPECT_EQ(nudgeLeft, 2);
}

TEST_F(KeyboardShortcutHandlerTest, ASecondBindingOfAKeyIsRefusedAndTheFirstStays) {
  testing::LogCapture log;
  KeyboardShortcutHandler handler(&m_first);
  int first = 0, second = 0;
  ASSERT_TRUE(handler.add(QKeySequence::Delete, [&] { ++first; }));
  EXPECT_FALSE(handler.add(QKeySequence::Delete, [&] { ++second; }));
  EXPECT_TRUE(log.waitFor("QShortcut has already been assigned"));

  Press(&m_first, QKeySequence::Delete);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(KeyboardShortcutHandlerTest, EmptyKeyOrTaskIsRefused) {
  testing::LogCapture log;
  KeyboardShortcutHandler handler(&m_first);
  EXPECT_FALSE(handler.add(QKeySequence("Ctrl+A"), {}));
  EXPECT_FALSE(handler.add(QKeySequence(), [] {}));
  log.settle();
  EXPECT_EQ(log.count("shortcutKey or task was not specified"), 2);
  // Neither refusal took the key: it can still be bound.
  EXPECT_TRUE(handler.add(QKeySequence("Ctrl+A"), [] {}));
}

TEST_F(KeyboardShortcutHandlerTest, PagesBindTheSameKeyAndOnlyTheShownPageActs) {
  KeyboardShortcutHandler venue(&m_first);
  KeyboardShortcutHandler speakers(&m_second);
  int onVenue = 0, onSpeakers = 0;
  ASSERT_TRUE(venue.add(QKeySequence("Ctrl+D"), [&] { ++onVenue; }));
  ASSERT_TRUE(speakers.add(QKeySequence("Ctrl+D"), [&] { ++onSpeakers; }));

  m_pages.setCurrentWidget(&m_first);
  Press(&m_first, QKeySequence("Ctrl+D"));
  m_pages.setCurrentWidget(&m_second);
  Press(&m_second, QKeySequence("Ctrl+D"));
  Press(&m_second, QKeySequence("Ctrl+D"));

  EXPECT_EQ(onVenue, 1);
  EXPECT_EQ(onSpeakers, 2);
}

TEST_F(KeyboardShortcutHandlerTest, TasksStopWithTheHandlerWhileThePageLives) {
  int calls = 0;
  {
    KeyboardShortcutHandler handler(&m_first);
    ASSERT_TRUE(handler.add(QKeySequence(Qt::Key_Up), [&] { ++calls; }));
    Press(&m_first, QKeySequence(Qt::Key_Up));
  }
  Press(&m_first, QKeySequence(Qt::Key_Up));
  EXPECT_EQ(calls, 1);
}

TEST(KeyboardShortcutHandlerNullTest, NullPageThrowsAndIsLogged) {
  testing::LogCapture log;
  EXPECT_THROW(KeyboardShortcutHandler handler(nullptr), std::logic_error);
  EXPECT_TRUE(log.waitFor("::KeyboardShortcutHandler() Line"));
  EXPECT_GE(log.count("Expected resource not created or set properly"), 2);
}

}  // namespace
}  // namespace vornsys
