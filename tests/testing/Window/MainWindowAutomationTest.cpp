// The processor as the main window makes it, called by name through the meta-object as
// the outside tool calls it; dialogs are answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QUndoStack>
#include <memory>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/MainWindow.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {
namespace {

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

// A bound only a page that went wrong reaches: building the VENUE page with its GL views on
// a loaded machine can take far longer than Qt's default of five seconds.
constexpr int kPageShownMs = kSettleMs;

class MainWindowAutomationTest : public MainWindowFixture {
 protected:
  MainWindowAutomationTest() : MainWindowFixture("automation") {}

  void SetUp() override {
    MainWindowFixture::SetUp();
    tool_ = window_->findChild<QObject*>("SquishCommandProcessor");
  }

  bool Call(const char* method) {
    bool answer = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(tool_, method, Q_RETURN_ARG(bool, answer))) << method;
    return answer;
  }

  // Adds a surface with the VENUE plan view tool bar's add button, as a user would.
  void AddSurface() {
    window_->openVenueTab();
    QAbstractButton* add = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          if (QWidget* bar = window_->findChild<QWidget*>("VenuePlanViewToolBar")) {
            add = bar->findChild<QAbstractButton*>("Toolbar_AddEntity");
          }
          return add && add->isVisible();
        },
        kPageShownMs));
    const auto before = Project()->venue()->rootNode()->children().size();
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(Project()->venue()->rootNode()->children().size(), before + 1);
  }

  QObject* tool_ = nullptr;
};

// Clearing the undo stack marked it clean, and the project's modified flag follows the
// clean state: the edited project closed without the save prompt.
TEST_F(MainWindowAutomationTest, AfterClearingTheUndoStackClosingStillAsksToSave) {
  ASSERT_NE(tool_, nullptr);
  AddSurface();
  ASSERT_TRUE(Project()->fileModified());
  EXPECT_TRUE(Call("clearUndoStack"));
  EXPECT_FALSE(Call("canUndo"));
  EXPECT_TRUE(window_->windowTitle().contains('*')) << window_->windowTitle().toStdString();

  DialogAnswerer answers;
  answers.box(QMessageBox::Cancel);
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  ASSERT_EQ(answers.shown.size(), 1);
  EXPECT_EQ(answers.shown.first(),
            "Save changes?|The file has been modified. Do you want to save the changes before closing?");
  EXPECT_EQ(Project()->venue()->rootNode()->children().size(), 1u);

  answers.box(QMessageBox::Discard);
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(answers.allAnswered());
}

// The recent files were emptied in the store only: the menu and the start page kept
// offering them.
TEST_F(MainWindowAutomationTest, ClearedRecentFilesLeaveTheMenuAndTheStartPage) {
  ASSERT_NE(tool_, nullptr);
  DialogAnswerer answers;
  answers.file(folder_ + "/first.kv").file(folder_ + "/second.kv");
  ASSERT_TRUE(MainWindow::fileSaveAs());
  ASSERT_TRUE(MainWindow::fileSaveAs());
  const auto& actions = window_->recentFileActions();
  ASSERT_TRUE(actions[0]->isVisible());
  auto* firstTile = window_->dashboard()->findChild<QWidget*>("recDoc1Button");
  ASSERT_NE(firstTile, nullptr);
  ASSERT_TRUE(firstTile->isEnabled());

  ASSERT_TRUE(QMetaObject::invokeMethod(tool_, "clearRecentProjectFiles"));
  for (QAction* action : actions) EXPECT_FALSE(action->isVisible());
  EXPECT_FALSE(window_->recentSeparator()->isVisible());
  EXPECT_FALSE(firstTile->isEnabled());
  EXPECT_TRUE(ProjectDefinition::recentFileList().isEmpty());
}

}  // namespace
}  // namespace vornsys::testing
