// The multi-line edit: length limit on set and while typing, commit on every focus
// loss, Tab kept out of the text, and the test tool's typing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTextCursor>

#include "src/views/GridControl/MultiLineEditPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

class MultiLineEditProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    m_edit.setMaxLength(50);
    m_edit.setPropertyEventListener(&m_listener);
    m_host.add(&m_edit);
    ASSERT_TRUE(m_host.show());
  }

  QString text() const { return m_edit.toPlainText(); }

  WidgetTestHost m_host;
  MultiLineEditPropertyImpl m_edit{"Beam_Comments"};
  RecordingListener m_listener;
};

TEST_F(MultiLineEditProperty, LongTextsAreCutToTheLimit) {
  const QString sixty = QString("0123456789").repeated(6);
  m_edit.setBoundValue(sixty, false);
  EXPECT_EQ(text(), sixty.left(50));
  EXPECT_TRUE(m_listener.events.empty());

  // Typing a 51st character: it shows, then goes on the next pass of the event loop.
  m_edit.setBoundPropertyFocus(true);
  m_edit.moveCursor(QTextCursor::End);
  QTest::keyClick(&m_edit, Qt::Key_X);
  EXPECT_EQ(text().length(), 51);
  QCoreApplication::processEvents();
  EXPECT_EQ(text(), sixty.left(50));

  // A long paste is eaten back from the cursor, one character per pass.
  m_edit.setBoundValue(QString("abc"), false);
  m_edit.moveCursor(QTextCursor::End);
  m_edit.insertPlainText(QString("x").repeated(60));
  for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
  EXPECT_EQ(text().length(), 50);
  EXPECT_TRUE(text().startsWith("abc"));
}

TEST_F(MultiLineEditProperty, EveryFocusLossCommitsTheText) {
  m_edit.setBoundValue(QString("Left hang"), false);
  m_edit.setBoundPropertyFocus(true);
  m_host.park();
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(m_listener.events[1].value, QVariant("Left hang"));
}

TEST_F(MultiLineEditProperty, TabInsertsNothing) {
  m_edit.setBoundValue(QString("ab"), false);
  m_edit.setBoundPropertyFocus(true);
  m_edit.moveCursor(QTextCursor::End);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  QCoreApplication::sendEvent(&m_edit, &tab);
  EXPECT_EQ(text(), "ab");
}

TEST_F(MultiLineEditProperty, NonTextValuesAreRefusedAndLogged) {
  LogCapture log;
  m_edit.setBoundValue(QString("kept"), false);
  m_edit.setBoundValue(42, true);
  EXPECT_EQ(text(), "kept");
  EXPECT_TRUE(m_listener.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Bound type was of an unexpected type"));
  EXPECT_THROW(m_edit.setMaxLength(0), std::logic_error);
  EXPECT_EQ(m_edit.maxLength(), 50);
}

TEST_F(MultiLineEditProperty, TestToolTypesAtTheCursorAfterFocusing) {
  LogCapture log;
  m_edit.setProperty("squish_display_value", QString("xy"));
  EXPECT_EQ(m_edit.property("squish_display_value"), QVariant("xy"));
  EXPECT_TRUE(m_edit.property("squish_has_focus").toBool());
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1}));

  m_edit.setProperty("squish_display_value", 7);
  EXPECT_TRUE(log.waitFor("QVariant is not of type String expected by API."));
  EXPECT_EQ(text(), "xy");
}

TEST_F(MultiLineEditProperty, DisabledEditIsReadOnlyEmptiedAndTakesNoFocusEvents) {
  m_edit.setBoundValue(QString("notes"), false);
  m_edit.setBoundPropertyEnabled(false, true);
  EXPECT_TRUE(m_edit.isReadOnly());
  EXPECT_EQ(text(), "");
  EXPECT_EQ(m_edit.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(m_listener.events.empty());

  m_edit.setBoundPropertyEnabled(true, false);
  EXPECT_FALSE(m_edit.isReadOnly());
  EXPECT_EQ(m_edit.focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace vornsys
