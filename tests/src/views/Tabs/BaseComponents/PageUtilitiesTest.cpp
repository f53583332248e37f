/*
 * Tests three page helpers with GoogleTest: file names taken from paths, checked through a table
 * of inputs; TabUtil's frame flattening, its null-argument handling and its splitter proportions;
 * and the modal warning box. The splitter and warning tests show real widgets, so they need an
 * application object to exist. The warning test queues its checks on timers before the blocking
 * call, so they run inside the box's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <stdexcept>

#include "src/views/Tabs/BaseComponents/FileNameFromPath.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"

namespace vornsys {
namespace {

TEST(FileNameFromPath, KeepsTheLastPathPartWithoutItsLastExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/Users/x/Projects/HallA.kv", "HallA"},
      {"C:\\Projects\\Hall.old.kv", "Hall.old"},
      {"C:/Projects\\mixed/Stage.kv", "Stage"},
      {"Hall.kv", "Hall"},
      {"README", ""},            // no dot at all
      {"/tmp/.kv", ""},          // the only dot starts the name
      {"/tmp/dir.d/plain", ""},  // dots in folders do not count
      {"/tmp/folder/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Streaming the path makes a failure name the input row that broke.
    EXPECT_EQ(fileNameFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
  }
}

TEST(TabUtil, FlattenBorderRemovesTheFrame) {
  QFrame frame;
  frame.setFrameShape(QFrame::Box);
  frame.setFrameShadow(QFrame::Raised);
  TabUtil::flattenBorder(&frame);
  EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(frame.frameShadow(), QFrame::Plain);
}

TEST(TabUtil, NullArgumentsAreBrokenInvariants) {
  try {
    TabUtil::flattenBorder(nullptr);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    // Both the exception type and its exact message are checked.
    EXPECT_STREQ(e.what(), "Expected resource not created or set properly");
  }
  EXPECT_THROW(TabUtil::setSplitterSizes(TabUtil::Views, nullptr), std::logic_error);
}

TEST(TabUtil, SplitterSizesPerSplitterAndUnknownTypesChangeNothing) {
  QSplitter splitter(Qt::Vertical);
  splitter.addWidget(new QLabel("plan"));
  splitter.addWidget(new QLabel("side"));
  splitter.setHandleWidth(0);
  // With a zero handle width the pane heights add up to exactly 800: Views gives two thirds and
  // one third (533 + 267), and Properties gives one fifth and four fifths (160 + 640).
  splitter.resize(400, 800);
  splitter.show();

  TabUtil::setSplitterSizes(TabUtil::Views, &splitter);
  EXPECT_EQ(splitter.sizes(), QList<int>({533, 267}));
  // Type 2 matches neither enumerator, so the sizes from the previous call must stay as they were.
  TabUtil::setSplitterSizes(static_cast<TabUtil::SplitterType>(2), &splitter);
  EXPECT_EQ(splitter.sizes(), QList<int>({533, 267}));
  TabUtil::setSplitterSizes(TabUtil::Properties, &splitter);
  EXPECT_EQ(splitter.sizes(), QList<int>({160, 640}));
}

TEST(WarningMessage, ShowsOneRoomyOkButtonAndReturnsWhenClosed) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QPushButton*> buttons;
  QSize minimum;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  // Inspect and close the box from inside its own event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A failed ASSERT here leaves only this lambda, so the box stays open until the five-second
    // timer below closes it.
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    minimum = buttons[0]->minimumSize();
    cursor = buttons[0]->cursor().shape();
    EXPECT_GE(buttons[0]->width(), 80);
    EXPECT_GE(buttons[0]->height(), 24);
    buttons[0]->click();
  });
  // Should the inspection fail, close the box anyway so the test ends.
  QTimer::singleShot(5000, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->done(0);
    }
  });
  showWarningMessage("Unable to open Hall.kv", "WARNING");
  EXPECT_EQ(title, "WARNING");
  EXPECT_EQ(text, "Unable to open Hall.kv");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(minimum, QSize(80, 24));
  EXPECT_EQ(cursor, Qt::PointingHandCursor);
  // The box must be gone once showWarningMessage returns.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vornsys
