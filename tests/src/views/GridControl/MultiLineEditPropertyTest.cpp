// The multi-line edit: length limit on set and while typing, commit of typing on a focus
// loss, typing pending until then, Tab kept out of the text, Undo and Redo keys, and the
// test tool's typing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>

#include "src/Utility/CommandProcessor.h"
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
    edit_.setMaxLength(50);
    edit_.setPropertyEventListener(&listener_);
    host_.add(&edit_);
    ASSERT_TRUE(host_.show());
  }

  QString text() const { return edit_.toPlainText(); }

  WidgetTestHost host_;
  MultiLineEditPropertyImpl edit_{"Beam_Comments"};
  RecordingListener listener_;
};

TEST_F(MultiLineEditProperty, LongTextsAreCutToTheLimit) {
  const QString sixty = QString("0123456789").repeated(6);
  edit_.setBoundValue(sixty, false);
  EXPECT_EQ(text(), sixty.left(50));
  EXPECT_TRUE(listener_.events.empty());

  // Typing a 51st character: it shows, then goes on the next pass of the event loop.
  edit_.setBoundPropertyFocus(true);
  edit_.moveCursor(QTextCursor::End);
  QTest::keyClick(&edit_, Qt::Key_X);
  EXPECT_EQ(text().length(), 51);
  QCoreApplication::processEvents();
  EXPECT_EQ(text(), sixty.left(50));

  // A long paste is eaten back from the cursor, one character per pass.
  edit_.setBoundValue(QString("abc"), false);
  edit_.moveCursor(QTextCursor::End);
  edit_.insertPlainText(QString("x").repeated(60));
  for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
  EXPECT_EQ(text().length(), 50);
  EXPECT_TRUE(text().startsWith("abc"));
}

// Only typing commits, once: a focus that comes and goes writes nothing (the panel may show
// another item by then), and a focus loss after typing commits the text; the first keystroke
// says that typing started, once.
TEST_F(MultiLineEditProperty, AFocusLossCommitsWhatWasTypedOnce) {
  edit_.setBoundValue(QString("Left hang"), false);
  edit_.setBoundPropertyFocus(true);
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(listener_.typingStarts, 0);

  listener_.clear();
  edit_.setBoundPropertyFocus(true);
  edit_.moveCursor(QTextCursor::End);
  QTest::keyClicks(&edit_, " 2");
  EXPECT_EQ(listener_.typingStarts, 1);
  host_.park();
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(listener_.events[1].value, QVariant("Left hang 2"));
  edit_.setBoundPropertyFocus(true);
  host_.park();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2, 1, 2})) << "committed again without typing";
}

// Typing is pending until the focus loss: a refresh with the value it would replace keeps
// it, a changed value replaces it; a focus loss in the middle of an undo drops it and the
// field shows the value it stood for; a drop while focused leaves nothing to commit.
TEST_F(MultiLineEditProperty, TypingIsPendingUntilCommittedAndDroppedInsideAStep) {
  edit_.setBoundValue(QString("Left hang"), false);
  edit_.setBoundPropertyFocus(true);
  EXPECT_FALSE(edit_.hasPendingTyping());
  edit_.moveCursor(QTextCursor::End);
  QTest::keyClicks(&edit_, "!");
  EXPECT_TRUE(edit_.hasPendingTyping());
  edit_.setBoundValue(QString("Left hang"), false);
  EXPECT_EQ(text(), "Left hang!");
  edit_.setBoundValue(QString("Right hang"), false);
  EXPECT_EQ(text(), "Right hang");
  EXPECT_FALSE(edit_.hasPendingTyping());

  QTest::keyClicks(&edit_, "?");
  listener_.clear();
  {
    const CommandProcessor::ReplayScope undo(false);
    host_.park();
  }
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{2}));
  EXPECT_EQ(text(), "Right hang");

  edit_.setBoundPropertyFocus(true);
  QTest::keyClicks(&edit_, "?");
  edit_.dropPendingTyping();
  EXPECT_EQ(text(), "Right hang");
  EXPECT_FALSE(edit_.hasPendingTyping());
}

TEST_F(MultiLineEditProperty, TabInsertsNothing) {
  edit_.setBoundValue(QString("ab"), false);
  edit_.setBoundPropertyFocus(true);
  edit_.moveCursor(QTextCursor::End);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  QCoreApplication::sendEvent(&edit_, &tab);
  EXPECT_EQ(text(), "ab");
}

// The window's Undo and Redo (the page's, in the program) get their keys while the text
// holds nothing typed; what is typed is taken back and brought back in the text first.
TEST_F(MultiLineEditProperty, UndoAndRedoKeysReachTheWindowUntilSomethingIsTyped) {
  int undos = 0;
  int redos = 0;
  QShortcut undo(QKeySequence(QKeySequence::Undo), host_.window());
  QShortcut redo(QKeySequence(QKeySequence::Redo), host_.window());
  QObject::connect(&undo, &QShortcut::activated, [&undos] { ++undos; });
  QObject::connect(&redo, &QShortcut::activated, [&redos] { ++redos; });
  edit_.setBoundValue(QString("Left hang"), false);
  edit_.setBoundPropertyFocus(true);
  edit_.moveCursor(QTextCursor::End);

  // The keys of the platform's Undo and Redo (Ctrl+Z and Ctrl+Shift+Z under X11).
  QTest::keySequence(&edit_, QKeySequence::Undo);
  QTest::keySequence(&edit_, QKeySequence::Redo);
  EXPECT_EQ(undos, 1);
  EXPECT_EQ(redos, 1);

  QTest::keyClicks(&edit_, "!");
  QTest::keySequence(&edit_, QKeySequence::Undo);
  EXPECT_EQ(text(), "Left hang");
  QTest::keySequence(&edit_, QKeySequence::Redo);
  EXPECT_EQ(text(), "Left hang!");
  EXPECT_EQ(undos, 1);
  EXPECT_EQ(redos, 1);
}

TEST_F(MultiLineEditProperty, NonTextValuesAreRefusedAndLogged) {
  LogCapture log;
  edit_.setBoundValue(QString("kept"), false);
  edit_.setBoundValue(42, true);
  EXPECT_EQ(text(), "kept");
  EXPECT_TRUE(listener_.events.empty());
  EXPECT_TRUE(log.waitFor("Exception Bound type was of an unexpected type"));
  EXPECT_THROW(edit_.setMaxLength(0), std::logic_error);
  EXPECT_EQ(edit_.maxLength(), 50);
}

TEST_F(MultiLineEditProperty, TestToolTypesAtTheCursorAfterFocusing) {
  LogCapture log;
  edit_.setProperty("squish_display_value", QString("xy"));
  EXPECT_EQ(edit_.property("squish_display_value"), QVariant("xy"));
  EXPECT_TRUE(edit_.property("squish_has_focus").toBool());
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1}));

  edit_.setProperty("squish_display_value", 7);
  EXPECT_TRUE(log.waitFor("QVariant is not of type String expected by API."));
  EXPECT_EQ(text(), "xy");
}

TEST_F(MultiLineEditProperty, DisabledEditIsReadOnlyEmptiedAndTakesNoFocusEvents) {
  edit_.setBoundValue(QString("notes"), false);
  edit_.setBoundPropertyEnabled(false, true);
  EXPECT_TRUE(edit_.isReadOnly());
  EXPECT_EQ(text(), "");
  EXPECT_EQ(edit_.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(listener_.events.empty());

  edit_.setBoundPropertyEnabled(true, false);
  EXPECT_FALSE(edit_.isReadOnly());
  EXPECT_EQ(edit_.focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace vornsys
