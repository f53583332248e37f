// The main window driven as a user drives it: mouse clicks on its widgets, keys to the
// widget that has the keyboard focus, choices in the drop-down menu and typed answers in
// the file dialogs. Each sequence here once lost or silently changed the user's work.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/MainWindow.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

using testing::DialogAnswerer;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }
ProjectSettings* Settings() { return Project()->projectSettings(); }
std::size_t Items() { return Project()->venue()->rootNode()->children().size(); }

// A load replaces the engine and mirrors the venue into both pages; on a machine busy with
// other test programs that can take far longer than the usual few hundred milliseconds.
constexpr int kLoadWaitMs = 60000;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainWindowInputTest : public testing::MainWindowFixture {
 protected:
  MainWindowInputTest() : MainWindowFixture("input") {}

  void SetUp() override {
    MainWindowFixture::SetUp();
    // As the start-up function does once the window is built: each tool button shows on
    // one tool bar only, so its key is not claimed twice.
    ToolbarPositionAdapter::instance()->handlePositionChanged();
  }

  void TearDown() override {
    if (!workingFolder_.isEmpty()) QDir::setCurrent(workingFolder_);
    MainWindowFixture::TearDown();
  }

  // The shown widget of that name below the main window (the start page and the settings
  // page carry panels with the same names); null when none shows.
  template <typename T = QWidget>
  T* shown(const char* name) const {
    for (T* candidate : window_->findChildren<T*>(QString::fromLatin1(name))) {
      if (candidate->isVisible()) return candidate;
    }
    return nullptr;
  }

  // The widget keys go to, as they would from the keyboard.
  static QWidget* focused() { return QApplication::focusWidget(); }

  // Lets what was queued for the next turn of the event loop run, as it has long before a
  // person presses the next key.
  void settle() {
    bool ran = false;
    QTimer::singleShot(0, window_.get(), [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, kLoadWaitMs));
  }

  void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // A text box takes its clicks on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // A click on the VENUE plan tool bar's add button.
  void addSurface() {
    QWidget* toolbar = shown("VenuePlanViewToolBar");
    ASSERT_NE(toolbar, nullptr);
    click(toolbar->findChild<QAbstractButton*>("Toolbar_AddEntity"));
  }

  // Clicks into a field and types over what it holds, once the field has swapped in its
  // editing text.
  void typeInto(QWidget* field, const QString& text) {
    click(field);
    settle();
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
  }

  // Keys pressed with the focus wherever the window left it. A window manager gives the
  // main window back its activation when a dialog or menu closes; offscreen, the test does.
  void press(const QKeySequence& keys) {
    if (QApplication::activeWindow() != window_.get()) QApplication::setActiveWindow(window_.get());
    QTest::keySequence(focused() ? focused() : window_.get(), keys);
  }

  // A click on the name of the list's first row, as a person selects an item.
  void clickFirstRow(const char* list) {
    auto* table = shown<EntitySelectionControl>(list);
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 1)).center());
  }

  // Opens the drop-down menu with a click on the page bar's menu button and clicks the
  // visible entry of that text; false when the menu or the entry did not show.
  bool chooseFromMenu(const QString& text) {
    auto* button = shown<QPushButton>("buttonMainMenu");
    if (!button) return false;
    bool chosen = false;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      picker.stop();
      for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->text() == text) {
          chosen = true;
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
          return;
        }
      }
      menu->close();
    });
    picker.start(5);
    QTest::mouseClick(button, Qt::LeftButton);
    picker.stop();
    return chosen;
  }

  // A click on the first recent-project tile of the start page; waits for the load.
  void openFirstTile(const QString& file) {
    ASSERT_TRUE(window_->onDashboardPage());
    click(shown("recDoc1Button"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Project()->fileName() == file; }, kLoadWaitMs));
    settle();
  }

  // Runs the test with a working folder of its own: a file that lands there instead of
  // where the user asked for it is seen, and is not left in the build folder.
  QString ownWorkingFolder() {
    workingFolder_ = QDir::currentPath();
    const QString folder = QString::fromStdString(testing::MakeTemporaryFolder("working"));
    QDir::setCurrent(folder);
    return folder;
  }

  QString workingFolder_;
};

TEST_F(MainWindowInputTest, AnUndoneEditKeepsAnEarlierSettingsChangeModified) {
  const QString file = writeProject("A.kv", "Ada");
  openFirstTile(file);
  ASSERT_EQ(window_->windowTitle(), "A - Kestova");

  ASSERT_TRUE(chooseFromMenu("Settings"));
  SettingsPage* settings = window_->settingsPage();
  ASSERT_TRUE(settings->isVisible());
  // The window manager's part: the dialog just shown is the active window.
  QApplication::setActiveWindow(settings);
  typeInto(shown("TemperatureEdit"), "30");
  click(shown("buttonOk"));
  ASSERT_FALSE(settings->isVisible());
  EXPECT_DOUBLE_EQ(Settings()->temperature(), 30.0);
  EXPECT_EQ(window_->windowTitle(), "A* - Kestova");

  addSurface();
  ASSERT_EQ(Items(), 2u);
  // A button's shortcut clicks it the way a mouse does, pressed for a moment.
  press(QKeySequence::Undo);
  ASSERT_TRUE(QTest::qWaitFor([] { return Items() == 1u; }, testing::kSettleMs));
  EXPECT_EQ(window_->windowTitle(), "A* - Kestova");
  EXPECT_TRUE(Project()->fileModified());

  // The temperature is still unsaved: closing asks.
  DialogAnswerer answers;
  answers.box(QMessageBox::Cancel);
  press(QKeySequence::Close);
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(ReadFile(file).contains("<Temperature>22</Temperature>"));
}

TEST_F(MainWindowInputTest, ContinueGivesAModifiedNewProjectWhoseViewTakesTheKeys) {
  settle();
  click(shown("continueButton"));
  settle();
  EXPECT_EQ(window_->getTabIndex(), MainWindow::VenuePage);
  ASSERT_EQ(Items(), 1u);
  EXPECT_TRUE(Project()->fileModified());
  EXPECT_EQ(window_->windowTitle(), "UntitledProject* - Kestova");
  EXPECT_EQ(focused(), shown("openGLPlan"));

  // Letters typed now go to the view, not into a hidden field of the start page; Delete
  // removes the new surface, which is selected, and undo brings it back.
  QTest::keyClicks(focused(), "ZZZ");
  press(QKeySequence::Delete);
  // A button's shortcut clicks it the way a mouse does, pressed for a moment.
  EXPECT_TRUE(QTest::qWaitFor([] { return Items() == 0u; }, testing::kSettleMs));
  press(QKeySequence::Undo);
  EXPECT_TRUE(QTest::qWaitFor([] { return Items() == 1u; }, testing::kSettleMs));

  DialogAnswerer answers;
  answers.file(path("new.kv"));
  press(QKeySequence::Save);
  ASSERT_TRUE(answers.allAnswered());
  EXPECT_EQ(Settings()->venue(), "");
  EXPECT_TRUE(ReadFile(path("new.kv")).contains("<SettingsVenue></SettingsVenue>"))
      << ReadFile(path("new.kv")).toStdString();
}

TEST_F(MainWindowInputTest, TextTypedOnTheStartPageNeverReachesAProjectOpenedFromATile) {
  const QString file = writeProject("A.kv", "Ada");
  const struct {
    const char* field;
    const char* text;
  } cases[] = {{"ProjectVenueEdit", "Typed Hall"}, {"ProjectNotes", "typed notes"}, {"TemperatureEdit", "35"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    settle();
    ASSERT_TRUE(window_->onDashboardPage());
    typeInto(shown(c.field), c.text);
    openFirstTile(file);
    EXPECT_EQ(Settings()->venue(), "");
    EXPECT_EQ(Settings()->notes(), "");
    EXPECT_DOUBLE_EQ(Settings()->temperature(), 22.0);
    EXPECT_EQ(Settings()->designer(), "Ada");
    EXPECT_FALSE(Project()->fileModified());
    EXPECT_EQ(window_->windowTitle(), "A - Kestova");
    // Back to the start page; the unmodified project goes without a prompt.
    DialogAnswerer answers;
    press(QKeySequence::New);
    ASSERT_TRUE(window_->onDashboardPage());
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join(", ").toStdString();
  }
}

TEST_F(MainWindowInputTest, SaveAsPutsATypedNameBesideTheProjectAndAddsTheSuffix) {
  const QString working = ownWorkingFolder();
  const QString file = writeProject("A.kv", "Ada");
  openFirstTile(file);

  DialogAnswerer answers;
  answers.typed("B.kv");
  ASSERT_TRUE(chooseFromMenu("Save Project As..."));
  ASSERT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  EXPECT_EQ(answers.folders.value(0), folder_);
  EXPECT_EQ(answers.names.value(0), "UntitledProject.kv");
  EXPECT_TRUE(QFile::exists(path("B.kv")));
  EXPECT_FALSE(QFile::exists(working + "/B.kv"));
  EXPECT_EQ(Project()->fileName(), path("B.kv"));
  EXPECT_EQ(window_->windowTitle(), "B - Kestova");

  // A name typed without its suffix gets it.
  answers.typed("C");
  ASSERT_TRUE(chooseFromMenu("Save Project As..."));
  ASSERT_TRUE(answers.allAnswered());
  EXPECT_TRUE(QFile::exists(path("C.kv")));
  EXPECT_EQ(Project()->fileName(), path("C.kv"));
  EXPECT_TRUE(QDir(working).entryList(QDir::Files).isEmpty());
}

TEST_F(MainWindowInputTest, AnUntitledProjectIsSavedFromTheDocumentsFolderEvenWhenItIsMissing) {
  // The test's home is its own temporary one, so its documents folder may go.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(documents.startsWith(QString::fromStdString(testing::TemporaryRoot())));
  QDir(documents).removeRecursively();
  const QString working = ownWorkingFolder();

  settle();
  click(shown("continueButton"));
  settle();
  DialogAnswerer answers;
  answers.typed("Fresh");
  press(QKeySequence::Save);
  ASSERT_TRUE(answers.allAnswered());
  EXPECT_EQ(answers.folders.value(0), documents);
  EXPECT_EQ(answers.names.value(0), "UntitledProject.kv");
  EXPECT_TRUE(QFile::exists(documents + "/Fresh.kv"));
  EXPECT_EQ(Project()->fileName(), documents + "/Fresh.kv");
  EXPECT_TRUE(QDir(working).entryList(QDir::Files).isEmpty());
}

// The keys belong to what is selected in the list: neither a window activated after a load
// nor one activated again after a file dialog may hand them to the panel's first field.
TEST_F(MainWindowInputTest, AfterAListClickDeleteRemovesTheSelectedSurface) {
  const QString file = writeProject("A.kv", "Ada");
  // As the program starts with a project named on its command line: the window is made,
  // loads the project and only then shows.
  window_.reset();
  window_ = std::make_unique<MainWindow>(nullptr);
  ASSERT_TRUE(window_->loadFile(file));
  ToolbarPositionAdapter::instance()->handlePositionChanged();
  window_->show();
  // The page places its tool bars once it shows.
  ASSERT_TRUE(QTest::qWaitFor([this] { return shown("VenuePlanViewToolBar") != nullptr; }, kLoadWaitMs));
  ASSERT_EQ(Items(), 1u);
  // Without a window manager the window shows inactive, with nothing in it focused, and
  // the first click is what activates it. (The offscreen platform activates on showing.)
  QApplication::setActiveWindow(nullptr);
  if (QWidget* focus = window_->focusWidget()) focus->clearFocus();

  clickFirstRow("VenueTabEntitySelectionControl");
  QApplication::setActiveWindow(window_.get());
  press(QKeySequence::Delete);
  // A button's shortcut clicks it the way a mouse does, pressed for a moment.
  EXPECT_TRUE(QTest::qWaitFor([] { return Items() == 0u; }, testing::kSettleMs));
  press(QKeySequence::Undo);
  ASSERT_TRUE(QTest::qWaitFor([] { return Items() == 1u; }, testing::kSettleMs));

  // Saving takes the focus from where it was; the window manager activates the window
  // again when the dialog closes.
  clickFirstRow("VenueTabEntitySelectionControl");
  DialogAnswerer answers;
  answers.typed("B.kv");
  ASSERT_TRUE(chooseFromMenu("Save Project As..."));
  ASSERT_TRUE(answers.allAnswered());
  ASSERT_TRUE(QFile::exists(path("B.kv")));
  press(QKeySequence::Delete);
  EXPECT_TRUE(QTest::qWaitFor([] { return Items() == 0u; }, testing::kSettleMs));
}

TEST_F(MainWindowInputTest, OpenThroughTheDialogThenARecentEntryThenCloseWithoutAsking) {
  const QString older = writeProject("Older.kv", "Grace");
  const QString newer = writeProject("Newer.kv", "Hedy");
  ASSERT_EQ(ProjectDefinition::recentFileList().value(1), older);

  // The open tile runs the Open command; its dialog starts in the documents folder, which
  // a fresh account may not have yet.
  DialogAnswerer answers;
  answers.file(older);
  settle();
  click(shown("openDocButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.allAnswered() && Project()->fileName() == older; }, kLoadWaitMs));
  EXPECT_EQ(answers.shown.value(0), "Open Project");
  EXPECT_EQ(answers.folders.value(0), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_EQ(window_->getTabIndex(), MainWindow::VenuePage);
  EXPECT_EQ(Settings()->designer(), "Grace");
  EXPECT_EQ(window_->windowTitle(), "Older - Kestova");

  // The recent entries are newest first: the one just opened, then the other.
  ASSERT_TRUE(chooseFromMenu("&2: Newer.kv"));
  EXPECT_EQ(Project()->fileName(), newer);
  EXPECT_EQ(Settings()->designer(), "Hedy");
  EXPECT_EQ(Items(), 1u);
  EXPECT_FALSE(Project()->fileModified());

  // Nothing changed since: closing does not ask.
  press(QKeySequence::Close);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(answers.shown.size(), 1) << answers.shown.join(", ").toStdString();
}

}  // namespace
}  // namespace vornsys
