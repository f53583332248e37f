// The undo-stack methods and the test command that exercises the stack; clearing the
// stack and the recent-file list, and what the rest of the program sees of both.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringList>
#include <string>
#include <vector>

#include "src/Utility/DuskwrenLogger.h"
#include "testing/TestCommand.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/TestEnvironment.h"
#include "tests/testing/ProcessorFixture.h"

namespace vornsys::testing {
namespace {

using UndoStackMethodsTest = ProcessorFixture;

TEST_F(UndoStackMethodsTest, TheTestMessageStartsAsOrig) {
  // Each test runs in a process of its own under ctest; run together, an earlier test
  // may have set the message.
  if (Stack()->count() != 0 || TestCommand::currentMessage() != QStringLiteral("orig")) {
    GTEST_SKIP() << "an earlier test in this process changed the message";
  }
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("orig"));
}

TEST_F(UndoStackMethodsTest, TestSetsTheMessageAndUndoAndRedoSwapIt) {
  const QString before = processor_->getTestMsg();
  ASSERT_TRUE(processor_->test(QStringLiteral("first")));
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("first"));
  EXPECT_EQ(processor_->getUndoStackSize(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("test"));
  ASSERT_TRUE(processor_->test(QStringLiteral("second")));
  EXPECT_EQ(processor_->getUndoStackSize(), 2);

  EXPECT_TRUE(processor_->canUndo());
  EXPECT_FALSE(processor_->canRedo());
  EXPECT_TRUE(processor_->undo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("first"));
  EXPECT_TRUE(processor_->undo());
  EXPECT_EQ(processor_->getTestMsg(), before);
  EXPECT_FALSE(processor_->undo()) << "nothing left to undo";
  EXPECT_EQ(processor_->getTestMsg(), before);

  EXPECT_TRUE(processor_->canRedo());
  EXPECT_TRUE(processor_->redo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("first"));
  EXPECT_TRUE(processor_->redo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("second"));
  EXPECT_FALSE(processor_->redo()) << "nothing left to redo";
  EXPECT_EQ(processor_->getUndoStackSize(), 2);
}

TEST_F(UndoStackMethodsTest, AnEmptyMessageIsAMessage) {
  ASSERT_TRUE(processor_->test(QStringLiteral("something")));
  ASSERT_TRUE(processor_->test(QString()));
  EXPECT_TRUE(processor_->getTestMsg().isEmpty());
  ASSERT_TRUE(processor_->undo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("something"));
}

TEST_F(UndoStackMethodsTest, DieInAnyCaseFailsLogsTheCommandAndChangesNothing) {
  ASSERT_TRUE(processor_->test(QStringLiteral("alive")));
  LogCollector log;
  log.Flush();
  for (const char* message : {"die", "DIE", "Die", "dIe"}) {
    EXPECT_FALSE(processor_->test(QString::fromLatin1(message))) << message;
    EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("alive")) << message;
    EXPECT_EQ(processor_->getUndoStackSize(), 1) << message;
    const std::vector<std::string> lines = log.Flush();
    ASSERT_EQ(lines.size(), 1u) << message;
    EXPECT_NE(lines[0].find("Error: SquishCommandProcessor failed to execute command "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("TestCommand"), std::string::npos) << "names the command's class: " << lines[0];
  }
  // Only the whole word dies.
  EXPECT_TRUE(processor_->test(QStringLiteral("died")));
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("died"));
}

TEST_F(UndoStackMethodsTest, ACommandExecutedLaterRestoresTheMessageOfItsOwnMaking) {
  ASSERT_TRUE(processor_->test(QStringLiteral("A")));
  const TestCommand made(QStringLiteral("C"));  // made while "A" is current
  ASSERT_TRUE(processor_->test(QStringLiteral("B")));
  ASSERT_TRUE(SquishCommandProcessor::safeExecute(made));
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("C"));
  ASSERT_TRUE(processor_->undo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("A")) << "the stack's copy keeps the original's earlier message";
  // The command itself is never run outside the stack.
  EXPECT_FALSE(made.Execute());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("A"));
}

TEST_F(UndoStackMethodsTest, ClearingAnEmptyStackAnswersFalse) {
  EXPECT_FALSE(processor_->undo());
  EXPECT_FALSE(processor_->redo());
  EXPECT_FALSE(processor_->clearUndoStack());
  EXPECT_EQ(processor_->getUndoStackSize(), 0);
}

TEST_F(UndoStackMethodsTest, ClearingEmptiesTheStackAndKeepsTheMessage) {
  ASSERT_TRUE(processor_->test(QStringLiteral("one")));
  ASSERT_TRUE(processor_->test(QStringLiteral("two")));
  ASSERT_TRUE(processor_->undo());
  EXPECT_TRUE(processor_->clearUndoStack());
  EXPECT_EQ(processor_->getUndoStackSize(), 0);
  EXPECT_FALSE(processor_->canUndo());
  EXPECT_FALSE(processor_->canRedo());
  EXPECT_EQ(processor_->getTestMsg(), QStringLiteral("one"));
}

// Clearing the stack used to mark it clean, and the project's modified flag follows the
// clean state: an edited project then closed without asking to be saved.
TEST_F(UndoStackMethodsTest, ClearingTheStackKeepsAnEditedProjectModified) {
  ASSERT_TRUE(processor_->test(QStringLiteral("edit")));
  ASSERT_TRUE(Modified());
  EXPECT_TRUE(processor_->clearUndoStack());
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(Stack()->isClean());
  // A later edit and its undo do not lead back to a state that counts as saved.
  ASSERT_TRUE(processor_->test(QStringLiteral("later")));
  ASSERT_TRUE(processor_->undo());
  EXPECT_TRUE(Modified());

  // Saving makes it clean again as usual. The cleared edits are no longer on the stack, so
  // only a real save (not the stack's clean mark alone) stands for having written them.
  ASSERT_TRUE(
      ProjectDefinition::instance()->Save(QString::fromStdString(MakeTemporaryFolder("cleared")) + "/Saved.kv"));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(Stack()->isClean());
}

TEST_F(UndoStackMethodsTest, ClearingTheStackOfASavedProjectLeavesItUnmodified) {
  ASSERT_TRUE(processor_->test(QStringLiteral("edit")));
  Stack()->setClean();  // as a save does
  ASSERT_FALSE(Modified());
  EXPECT_TRUE(processor_->clearUndoStack());
  EXPECT_FALSE(Modified());
  // An edit after the clear is an edit of the saved project; undoing it returns to saved.
  ASSERT_TRUE(processor_->test(QStringLiteral("after")));
  EXPECT_TRUE(Modified());
  ASSERT_TRUE(processor_->undo());
  EXPECT_FALSE(Modified());
}

TEST_F(UndoStackMethodsTest, ClearingTheRecentFilesEmptiesTheStoreAndTellsTheListeners) {
  const QString file = QString::fromStdString(MakeTemporaryFolder("recent")) + "/Hall.kv";
  {
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
  }
  {
    QSettings store(QStringLiteral("Vorn"), QStringLiteral("Kestova"));
    store.setValue(QStringLiteral("RecentFileList"), QStringList{file});
  }
  ASSERT_EQ(ProjectDefinition::recentFileList(), QStringList{file});
  QSignalSpy recentChanges(ProjectDefinition::instance(), &ProjectDefinition::recentFilesChanged);
  processor_->clearRecentProjectFiles();
  EXPECT_EQ(recentChanges.count(), 1) << "the start page and the menu would keep stale entries";
  const QVariant stored = QSettings(QStringLiteral("Vorn"), QStringLiteral("Kestova")).value("RecentFileList");
  EXPECT_TRUE(stored.isValid());
  EXPECT_TRUE(stored.toStringList().isEmpty());
  EXPECT_TRUE(ProjectDefinition::recentFileList().isEmpty());
}

TEST_F(UndoStackMethodsTest, TheApplicationDataFolderIsTheOneTheLoudspeakersAndSettingsUse) {
  const QString folder = processor_->getAppDataLocation();
  // The test main isolates the data home; the folder lies below it and names the program.
  const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  ASSERT_FALSE(dataHome.isEmpty());
  EXPECT_EQ(folder, dataHome + QStringLiteral("/Vorn/Kestova"));
}

}  // namespace
}  // namespace vornsys::testing
