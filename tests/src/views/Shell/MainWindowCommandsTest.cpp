// The main window's project commands with real files in temporary folders; dialogs are
// answered by DialogAnswerer as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/MainWindow.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

using testing::DialogAnswerer;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The second line of a failed save's message: the system's reason, as a sentence.
QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)) + "."; }

class MainWindowCommandsTest : public testing::MainWindowFixture {
 protected:
  MainWindowCommandsTest() : MainWindowFixture("commands") {}

  // The start page's "Designer" field, given the keyboard focus; null when it is missing.
  QLineEdit* focusedDesignerField() {
    BindableProperty* designer = window_->dashboard()->getProjectControl()->findProperty("ProjectDesigner");
    if (!designer) return nullptr;
    auto* edit = designer->getWidget()->findChild<QLineEdit*>();
    if (!edit) edit = qobject_cast<QLineEdit*>(designer->getWidget());
    if (!edit) return nullptr;
    // The dialog that was answered was the active window; no window system need give the
    // activation back (the offscreen platform does not), and a shortcut reaches only the
    // active window: the user clicks back into the window first.
    QApplication::setActiveWindow(window_.get());
    edit->setFocus();
    return edit;
  }
};

TEST(MainWindowTitle, NamesTheProjectWithoutItsExtension) {
  const struct {
    const char* file;
    bool modified;
    const char* title;
  } cases[] = {
      {"/p/Hall A.kv", false, "Hall A - Kestova"},
      {"/p/Hall A.kv", true, "Hall A* - Kestova"},
      {"/p/arena.v2.kv", false, "arena.v2 - Kestova"},
      // A name without extension is shown whole, not as nothing.
      {"/p/Hall", false, "Hall - Kestova"},
      {"/p/Hall", true, "Hall* - Kestova"},
      {"C:\\p\\Club.kv", false, "Club - Kestova"},
      {"", true, "UntitledProject* - Kestova"},
      {"", false, "Kestova"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainWindow::titleFor(QString::fromUtf8(c.file), c.modified), QString::fromUtf8(c.title)) << c.file;
  }
}

TEST_F(MainWindowCommandsTest, TheMenuHoldsTheCommandsInOrderAndTheWindowItsTestObject) {
  QStringList texts;
  for (QAction* action : window_->dropDownMenu()->actions()) {
    texts << (action->isSeparator() ? QString("-") : action->menu() ? "[" + action->text() + "]" : action->text());
  }
  EXPECT_EQ(texts, QStringList({"New Project", "Open Project", "Save Project", "Save Project As...", "-", "", "", "",
                                "", "-", "Settings", "-", "[Help]", "-", "Exit"}));
  EXPECT_EQ(window_->dropDownMenu()->objectName(), "menuDropDown");
  EXPECT_NE(window_->findChild<QObject*>("SquishCommandProcessor", Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_EQ(window_->objectName(), "vornsys__MainWindow");
  EXPECT_EQ(window_->minimumSize(), QSize(1366, 768));
  EXPECT_EQ(window_->sizeHint(), QSize(1366, 768));
  EXPECT_TRUE(window_->onDashboardPage());
  // The page bar belongs to the work pages; the start page goes without it.
  EXPECT_FALSE(window_->findChild<QFrame*>("toolbarFrame")->isVisible());
}

TEST_F(MainWindowCommandsTest, TitleFollowsTheProjectsNameAndModifiedState) {
  EXPECT_EQ(window_->windowTitle(), "Kestova");
  DialogAnswerer answers;
  answers.file(path("Hall A.kv"));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  EXPECT_EQ(window_->windowTitle(), "Hall A - Kestova");
  Project()->setFileModified(true);
  EXPECT_EQ(window_->windowTitle(), "Hall A* - Kestova");
}

TEST_F(MainWindowCommandsTest, SaveAsCancelledInTheClosePromptKeepsTheWindowAndTheChanges) {
  Project()->setFileModified(true);
  DialogAnswerer answers;
  answers.box(QMessageBox::Save).file(QString());
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(Project()->fileModified());
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  ASSERT_FALSE(answers.shown.isEmpty());
  EXPECT_EQ(answers.shown.first(),
            "Save changes?|The file has been modified. Do you want to save the changes before closing?");

  // Discard lets it close; a second close is not asked again.
  answers.box(QMessageBox::Discard);
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(answers.allAnswered());
  window_->show();
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(answers.unexpected.isEmpty());
}

TEST_F(MainWindowCommandsTest, SaveIntoAFolderThatIsAPlainFileWarnsAndKeepsTheProjectsName) {
  DialogAnswerer answers;
  answers.file(path("good.kv"));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  const QString blocker = path("blocker");
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
  }
  Project()->setFileModified(true);
  const QString target = blocker + "/x.kv";
  answers.file(target).box(QMessageBox::Ok);
  EXPECT_FALSE(MainWindow::fileSaveAs());
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.shown.contains("WARNING|The project could not be saved to " + QDir::toNativeSeparators(target) +
                                     ".\n" + Reason(ENOTDIR)))
      << answers.shown.join("\n").toStdString();
  EXPECT_EQ(Project()->fileName(), path("good.kv"));
  EXPECT_TRUE(Project()->fileModified());
  EXPECT_EQ(window_->windowTitle(), "good* - Kestova");
  EXPECT_EQ(ReadFile(blocker), QByteArray("not a folder"));
  EXPECT_EQ(ProjectDefinition::recentFileList().value(0), path("good.kv"));
}

// A save that stops part way (at a file-size limit here, as on a full disk) of a project
// small enough for the file's write buffer: the user is told, the file stays as it was,
// and the project stays modified, so closing still asks.
TEST_F(MainWindowCommandsTest, ASaveFailingPartWayWarnsAndKeepsTheProjectModified) {
  DialogAnswerer answers;
  answers.file(path("Hall A.kv"));
  Project()->venue()->rootNode()->AddChild(
      Node::Create<QuadNode>("Floor", math::Vec3(0, -10, 0), math::Vec3(0, 10, 0), math::Vec3(30, 10, 0),
                             math::Vec3(30, -10, 0), QColor(200, 200, 200, 128), 1.2, 0.3));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  const QByteArray before = ReadFile(path("Hall A.kv"));
  ASSERT_FALSE(before.isEmpty());
  int value = 0;
  CommandProcessor::Instance()->Execute(GenericFunctorCommand(
      "Edit", [&value] { value = 1; }, [&value] { value = 0; }));
  ASSERT_EQ(window_->windowTitle(), "Hall A* - Kestova");

  answers.box(QMessageBox::Ok);
  bool saved = true;
  {
    testing::FileSizeLimit limit(before.size() / 2);
    ASSERT_TRUE(limit.set());
    saved = MainWindow::fileSave();
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_EQ(answers.shown.value(answers.shown.size() - 1).toStdString(),
            ("WARNING|The project could not be saved to " + QDir::toNativeSeparators(path("Hall A.kv")) + ".\n" +
             Reason(EFBIG))
                .toStdString());
  EXPECT_EQ(window_->windowTitle().toStdString(), "Hall A* - Kestova");
  EXPECT_TRUE(ReadFile(path("Hall A.kv")) == before) << "the saved file changed";
  EXPECT_EQ(QDir(folder_)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .join('|')
                .toStdString(),
            "Hall A.kv");

  answers.box(QMessageBox::Cancel);
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_EQ(answers.shown.value(answers.shown.size() - 1).toStdString(),
            "Save changes?|The file has been modified. Do you want to save the changes before closing?");
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->windowTitle().toStdString(), "Hall A* - Kestova");
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
}

// A named pipe in the project's place, chosen with Save As or put there behind the
// program's back, would hold the save in its open until something read the pipe, with
// the window frozen; a link to a device (/dev/null) would take the project and lose it,
// with the save reported as done and closing no longer asking. Either save is refused at
// once instead: the user is told why, and the project stays modified, under its own name.
TEST_F(MainWindowCommandsTest, ASaveOntoAPipeOrADeviceWarnsAtOnceAndKeepsTheProjectModified) {
  enum Target { Pipe, DeviceLink };
  const struct {
    const char* name;
    Target target;
    bool saveAs;
  } cases[] = {
      {"Save As onto a pipe", Pipe, true},
      {"Save of a project whose file became a pipe", Pipe, false},
      {"Save As onto a link to the null device", DeviceLink, true},
      {"Save of a project whose file became a link to the null device", DeviceLink, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogAnswerer answers;
    answers.file(path("Hall A.kv"));
    ASSERT_TRUE(MainWindow::fileSaveAs());
    const QString target = c.saveAs ? path("target.kv") : path("Hall A.kv");
    QFile::remove(target);
    if (c.target == Pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else {
      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), target));
    }
    Project()->setFileModified(true);

    bool saved = true;
    bool waited = false;
    {
      std::optional<testing::PipeWatchdog> watchdog;
      if (c.target == Pipe) {
        watchdog.emplace(QFile::encodeName(target).toStdString(), std::chrono::milliseconds(testing::kSettleMs));
      }
      if (c.saveAs) {
        // The file dialog asks before it names a file that is there already.
        answers.file(target).box(QMessageBox::Yes).box(QMessageBox::Ok);
        saved = MainWindow::fileSaveAs();
      } else {
        answers.box(QMessageBox::Ok);
        saved = MainWindow::fileSave();
      }
      waited = watchdog && watchdog->Stop();
    }
    EXPECT_FALSE(waited) << "the save waited for a reader of the pipe";
    EXPECT_FALSE(saved);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
    EXPECT_EQ(
        answers.shown.value(answers.shown.size() - 1).toStdString(),
        ("WARNING|The project could not be saved to " + QDir::toNativeSeparators(target) + ".\nNot a regular file.")
            .toStdString());
    EXPECT_EQ(Project()->fileName().toStdString(), path("Hall A.kv").toStdString());
    EXPECT_TRUE(Project()->fileModified());
    EXPECT_EQ(window_->windowTitle().toStdString(), "Hall A* - Kestova");
    EXPECT_EQ(ProjectDefinition::recentFileList().value(0).toStdString(), path("Hall A.kv").toStdString());
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(target).constData(), &status), 0);
    if (c.target == Pipe) {
      EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
    } else {
      EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced";
      EXPECT_EQ(QFile::symLinkTarget(target).toStdString(), "/dev/null");
    }

    // The work is not saved anywhere: closing still asks.
    answers.box(QMessageBox::Cancel);
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.shown.value(answers.shown.size() - 1).toStdString(),
              "Save changes?|The file has been modified. Do you want to save the changes before closing?");
    QFile::remove(path("Hall A.kv"));
    QFile::remove(path("target.kv"));
  }
}

TEST_F(MainWindowCommandsTest, ATypedValueIsPartOfTheProjectCtrlSSaves) {
  // A project with a file, so that Save writes at once (a file dialog would take the
  // focus from the field itself).
  DialogAnswerer answers;
  answers.file(path("typed.kv"));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  QLineEdit* edit = focusedDesignerField();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "Ada Lovelace");
  // Ctrl+S while the field still has the focus: nothing committed the text yet.
  QTest::keySequence(edit, QKeySequence::Save);
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  EXPECT_TRUE(ReadFile(path("typed.kv")).contains("<SettingsDesigner>Ada Lovelace</SettingsDesigner>"))
      << ReadFile(path("typed.kv")).toStdString();
  EXPECT_FALSE(Project()->fileModified());
}

TEST_F(MainWindowCommandsTest, ATypedValueIsAChangeCtrlWAsksToSave) {
  DialogAnswerer answers;
  answers.file(path("typed.kv"));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  ASSERT_FALSE(Project()->fileModified());
  QLineEdit* edit = focusedDesignerField();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "Ada Lovelace");
  // Ctrl+W while the field still has the focus: the typed text is a change to ask about.
  answers.box(QMessageBox::Cancel);
  QTest::keySequence(edit, QKeySequence::Close);
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  ASSERT_FALSE(answers.shown.isEmpty());
  EXPECT_EQ(answers.shown.last(),
            "Save changes?|The file has been modified. Do you want to save the changes before closing?");
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(Project()->fileModified());
  EXPECT_EQ(Project()->projectSettings()->designer(), "Ada Lovelace");
}

TEST_F(MainWindowCommandsTest, ATruncatedFileAfterAGoodOneLeavesAnEmptyProjectAndSaysSo) {
  const QString good = writeProject("good.kv", "Grace");
  const QByteArray bytes = ReadFile(good);
  const QString broken = path("broken.kv");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(bytes.size() / 2));
  }
  ASSERT_TRUE(window_->loadFile(good));
  EXPECT_EQ(Project()->venue()->rootNode()->children().size(), 1u);
  EXPECT_EQ(Project()->projectSettings()->designer(), "Grace");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  DialogAnswerer answers;
  answers.box(QMessageBox::Ok);
  EXPECT_FALSE(window_->loadFile(broken));
  EXPECT_TRUE(answers.shown.contains("File Load Error|The file could not be loaded."))
      << answers.shown.join("\n").toStdString();
  EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_TRUE(Project()->fileName().isEmpty());
  EXPECT_NE(Project()->projectSettings()->designer(), "Grace");
  EXPECT_FALSE(ProjectDefinition::recentFileList().contains(broken));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowCommandsTest, LeavingForTheStartPageAsksFirst) {
  const QString file = writeProject("kept.kv", "Hedy");
  ASSERT_TRUE(window_->loadFile(file));
  Project()->setFileModified(true);
  DialogAnswerer answers;
  answers.box(QMessageBox::Cancel);
  ASSERT_TRUE(QMetaObject::invokeMethod(window_.get(), "openDashBoard"));
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_EQ(Project()->fileName(), file);
  EXPECT_EQ(Project()->venue()->rootNode()->children().size(), 1u);

  answers.box(QMessageBox::Discard);
  ASSERT_TRUE(QMetaObject::invokeMethod(window_.get(), "openDashBoard"));
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(Project()->fileName().isEmpty());
  EXPECT_TRUE(window_->onDashboardPage());
  EXPECT_FALSE(Project()->fileModified());
}

TEST_F(MainWindowCommandsTest, RecentProjectEntriesFollowTheSavedFiles) {
  // The list drops files that are gone: start from none (earlier tests' files are ours).
  for (const QString& file : ProjectDefinition::recentFileList()) QFile::remove(file);
  DialogAnswerer answers;
  answers.file(path("first.kv")).file(path("second.kv"));
  ASSERT_TRUE(MainWindow::fileSaveAs());
  ASSERT_TRUE(MainWindow::fileSaveAs());
  const auto& actions = window_->recentFileActions();
  EXPECT_TRUE(actions[0]->isVisible());
  EXPECT_EQ(actions[0]->text(), "&1: second.kv");
  EXPECT_EQ(actions[0]->data().toString(), path("second.kv"));
  EXPECT_EQ(actions[1]->text(), "&2: first.kv");
  EXPECT_EQ(actions[0]->toolTip(), "Open second.kv");
  EXPECT_FALSE(actions[2]->isVisible());
  EXPECT_TRUE(window_->recentSeparator()->isVisible());

  QFile::remove(path("second.kv"));
  QFile::remove(path("first.kv"));
  window_->updateRecentFileActions();
  for (QAction* action : actions) EXPECT_FALSE(action->isVisible());
  EXPECT_FALSE(window_->recentSeparator()->isVisible());
}

}  // namespace
}  // namespace vornsys
