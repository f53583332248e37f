// The main window with its work pages: a project loaded into the pages, edits typed into
// the panels, the SPL maps reaching the engine handler, page switching and help.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "acoustics/beam/BeamSteer.h"
#include "acoustics/cluster/LoudspeakerCluster.h"
#include "acoustics/math/AcousticEnvironment.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/MainWindow.h"
#include "src/views/MyStyle.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/src/views/Shell/ReferenceProject.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UrlRecorder.h"

namespace vornsys {
namespace {

using testing::DialogAnswerer;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

std::set<std::uint64_t> ChunkIds(const SplAdapter& spl) {
  std::set<std::uint64_t> ids;
  for (const auto& pairing : spl.pairings()) {
    if (pairing.chunk) ids.insert(pairing.chunk->id);
  }
  return ids;
}

// The driver delays of every beam of every array in the venue, by array name.
std::map<std::string, std::vector<double>> BeamDelays() {
  std::map<std::string, std::vector<double>> delays;
  for (const auto& child : Project()->venue()->rootNode()->children()) {
    auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(child);
    if (!array) continue;
    std::vector<double>& list = delays[array->name()];
    for (unsigned beam = 0; beam < array->numBeams(); ++beam) {
      for (const auto& driver : array->driverInformation(beam)) list.push_back(driver.delay);
    }
  }
  return delays;
}

double AirTemperature() { return acoustics::AcousticEnvironment::instance().getTemperature(); }

class MainWindowPagesTest : public testing::MainWindowFixture {
 protected:
  MainWindowPagesTest() : MainWindowFixture("pages") {}

  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), testing::kSettleMs));
  }

  QString reference(const QString& name) {
    const QString file = folder_ + "/" + name;
    EXPECT_TRUE(testing::WriteReferenceProject(file));
    return file;
  }

  // A project with a steered three-module array for each algorithm with one beam and with
  // two, in that air, written outside the window, which goes back to an empty project.
  QString writeArrays(const QString& name, bool airLoss, double celsius, double humidity) {
    using acoustics::BeamSteer;
    const Node::Ptr root = Project()->venue()->rootNode();
    int index = 0;
    for (auto algorithm : {BeamSteer::SymmetricGainDelay, BeamSteer::AsymmetricDelay, BeamSteer::AsymmetricSpiral}) {
      for (unsigned beams = 1; beams <= 2; ++beams, ++index) {
        auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
        array->setName("Array " + std::to_string(index + 1));
        for (int module = 0; module < 3; ++module) {
          auto node = LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT");
          EXPECT_NE(node, nullptr);
          if (node) array->AddChild(node);
        }
        array->setTransform(math::Mat4::Translation(math::Vec3(2.0, -15.0 + 6.0 * index, 6.0)));
        array->setNumBeams(beams);
        for (unsigned beam = 0; beam < beams; ++beam) {
          array->setAlgorithm(beam, algorithm);
          array->setSteering(beam, -0.1 - 0.05 * beam);
          array->setTopRearValues(beam, 25.0, 0.05);
          array->setBottomFrontValues(beam, 6.0, -0.3);
        }
        root->AddChild(array);
      }
    }
    Project()->projectSettings()->setAirAbsorptionEnabled(airLoss);
    Project()->projectSettings()->setTemperature(celsius);
    Project()->projectSettings()->setHumidity(humidity);
    const QString file = path(name);
    EXPECT_TRUE(Project()->Save(file));
    window_->clearProject(false);
    testing::ClearVenue();
    return file;
  }

  std::shared_ptr<BeamSpeakerClusterNode> firstArray() const {
    for (const auto& child : Project()->venue()->rootNode()->children()) {
      if (auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(child)) return array;
    }
    return nullptr;
  }

  int listRows(const char* name) const {
    auto* list = window_->findChild<EntitySelectionControl*>(name);
    return list ? list->rowCount() : -1;
  }
};

TEST_F(MainWindowPagesTest, ALoadedProjectFillsBothEditingPagesOnTheVenuePage) {
  ASSERT_TRUE(window_->loadFile(reference("hall.kv")));
  EXPECT_EQ(window_->getTabIndex(), MainWindow::VenuePage);
  EXPECT_EQ(listRows("VenueTabEntitySelectionControl"), 20);
  EXPECT_EQ(listRows("SpeakerAnalysisTabEntitySelectionControl"), 8);
  EXPECT_TRUE(window_->findChild<QFrame*>("toolbarFrame")->isVisible());
  EXPECT_EQ(window_->windowTitle(), "hall - Kestova");
}

// At the default window size the VENUE page opens with its list and panel whole: no
// sideways scrolling hides the list's transparency, visibility and lock columns or the
// panel's Z and height fields with their units. (The pane is sized once the page has its
// real size; sized while hidden it kept a hundred pixels' share.)
TEST_F(MainWindowPagesTest, VenueListAndPanelShowWholeAtTheDefaultWindowSize) {
  ASSERT_TRUE(window_->loadFile(reference("whole.kv")));
  EXPECT_EQ(window_->size(), QSize(1366, 768));
  window_->openVenueTab();
  auto* list = window_->findChild<EntitySelectionControl*>("VenueTabEntitySelectionControl");
  auto* panel = window_->findChild<QScrollArea*>("quadDefinitionScrollArea");
  ASSERT_TRUE(list && panel);
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, testing::kSettleMs));
  QTest::qWait(0);
  ASSERT_GT(list->rowCount(), 0);
  const int lockRight = list->columnViewportPosition(4) + list->columnWidth(4);
  EXPECT_LE(lockRight, list->viewport()->width());
  EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 0)
      << "the panel is " << panel->viewport()->width() << " wide for " << panel->widget()->minimumSizeHint().width();
}

// The program's own look, as it starts: its style, its style sheet and fonts, and the
// user's tool-bar position; the widths of texts and scroll bars come from these. The test
// program's look comes back afterwards.
class ProgramLook {
 public:
  ProgramLook() : style_(QApplication::style()->objectName()), font_(QApplication::font()) {
    QApplication::setStyle(new MyStyle());
    AppThemeAdapter::instance()->configure(qApp);
    AppThemeAdapter::instance()->handleThemeChanged();
    ToolbarPositionAdapter::instance()->handlePositionChanged();
  }
  ~ProgramLook() {
    AppThemeAdapter::instance()->unconfigure();
    qApp->setStyleSheet(QString());
    QApplication::setFont(font_);
    QApplication::setStyle(QStyleFactory::create(style_));
  }

 private:
  QString style_;
  QFont font_;
};

// At the default window size the SPEAKERS / ANALYSIS page opens with its list and array
// panel whole, and a wider window widens the views only. The SPL column once took every
// pixel the window had beyond the minimums, the views' tool bar and live-map row held
// their full text widths, and the array list and panel were left about 300 pixels, the
// list's mute, visibility and lock columns and the panel's array gain behind a sideways
// scroll.
TEST_F(MainWindowPagesTest, SpeakerListAndPanelShowWholeAtTheDefaultWindowSize) {
  ProgramLook look;
  ASSERT_TRUE(window_->loadFile(reference("whole.kv")));
  EXPECT_EQ(window_->size(), QSize(1366, 768));
  window_->openSpeakerTab();
  auto* list = window_->findChild<EntitySelectionControl*>("SpeakerAnalysisTabEntitySelectionControl");
  auto* panel = window_->findChild<QScrollArea*>("scrollAreaSpeakerProperties");
  auto* gain = panel ? panel->findChild<QWidget*>("Cluster_Gain") : nullptr;
  auto* sidePane = window_->findChild<QWidget*>("splitterPropsSpeaker");
  auto* views = window_->findChild<QWidget*>("speakerContainerFrame");
  auto* splColumn = window_->findChild<QWidget*>("splMapControlsFrame");
  ASSERT_TRUE(list && panel && gain && sidePane && views && splColumn);
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, testing::kSettleMs));
  QTest::qWait(0);
  ASSERT_GT(list->rowCount(), 0);
  ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "the narrowest case: the list scrolls its rows";

  const int lockRight = list->columnViewportPosition(4) + list->columnWidth(4);
  EXPECT_LE(lockRight, list->viewport()->width());
  const QRect gainArea(gain->mapTo(panel->viewport(), QPoint(0, 0)), gain->size());
  EXPECT_TRUE(panel->viewport()->rect().contains(gainArea))
      << "the array gain lies at " << gainArea.x() << ".." << gainArea.right() << " of a panel "
      << panel->viewport()->width() << " wide";
  EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 0);

  const int side = sidePane->width();
  const int spl = splColumn->width();
  const int viewsBefore = views->width();
  window_->resize(1600, 1000);
  ASSERT_TRUE(QTest::qWaitFor([views, viewsBefore] { return views->width() > viewsBefore; }, testing::kSettleMs));
  EXPECT_EQ(sidePane->width(), side);
  EXPECT_EQ(splColumn->width(), spl);
  EXPECT_EQ(views->width(), viewsBefore + 1600 - 1366);
}

TEST_F(MainWindowPagesTest, ATruncatedFileAfterAGoodOneEmptiesThePages) {
  const QString good = reference("good.kv");
  QFile source(good);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  const QString broken = folder_ + "/broken.kv";
  QFile target(broken);
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write(bytes.left(bytes.size() * 2 / 3));
  target.close();

  ASSERT_TRUE(window_->loadFile(good));
  DialogAnswerer answers;
  answers.box(QMessageBox::Ok);
  EXPECT_FALSE(window_->loadFile(broken));
  EXPECT_TRUE(answers.shown.contains("File Load Error|The file could not be loaded."));
  EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_EQ(listRows("VenueTabEntitySelectionControl"), 0);
  EXPECT_EQ(listRows("SpeakerAnalysisTabEntitySelectionControl"), 0);
  EXPECT_TRUE(window_->splAdapter()->pairings().empty());
  // The failed load left the VENUE page shown, with an empty, modified project.
  EXPECT_EQ(window_->getTabIndex(), MainWindow::VenuePage);
  EXPECT_EQ(window_->windowTitle(), "UntitledProject* - Kestova");
}

TEST_F(MainWindowPagesTest, AGainTypedThenCtrlSIsInTheFile) {
  const QString file = reference("gain.kv");
  ASSERT_TRUE(window_->loadFile(file));
  window_->openSpeakerTab();
  SpeakerTabAdapter* adapter = window_->speakerAnalysisTab()->adapter;
  auto array = firstArray();
  ASSERT_NE(array, nullptr);
  const auto id = array->GetId();
  adapter->ChangeEntitySelection(true, {*adapter->EntitiesForId(id).begin()}, true, false);
  QTest::qWait(0);  // the page's deferred layout steps

  auto* edit = window_->findChild<QLineEdit*>("Cluster_GainEdit");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  edit->selectAll();
  QTest::keyClicks(edit, "-7.5");
  // Ctrl+S while the field still has the focus: nothing committed the text yet.
  QTest::keySequence(edit, QKeySequence::Save);
  EXPECT_FALSE(Project()->fileModified());

  ASSERT_TRUE(window_->loadFile(file));
  auto reloaded =
      std::dynamic_pointer_cast<BeamSpeakerClusterNode>(Project()->venue()->rootNode()->FindDescendantById(id));
  if (!reloaded) reloaded = firstArray();
  ASSERT_NE(reloaded, nullptr);
  EXPECT_DOUBLE_EQ(reloaded->clusterGain(), -7.5);
}

// A Delete of three surfaces whose last one is locked removes the other two, and the
// SPEAKERS / ANALYSIS page's copies of them follow: at the Delete, its undo and its redo.
TEST_F(MainWindowPagesTest, ADeleteWhoseLastSurfaceIsLockedReachesTheOtherPage) {
  std::vector<std::shared_ptr<QuadNode>> surfaces;
  for (int i = 0; i < 3; ++i) {
    const double x = 20.0 * i;
    surfaces.push_back(Node::Create<QuadNode>("Floor " + std::to_string(i + 1), math::Vec3(x, -5, 0),
                                              math::Vec3(x + 15, -5, 0), math::Vec3(x + 15, 5, 0),
                                              math::Vec3(x, 5, 0), QColor(200, 200, 200), 1.2, 0.0));
    Project()->venue()->rootNode()->AddChild(surfaces.back());
  }
  surfaces.back()->setLocked(true);
  const QString file = folder_ + "/locked-last.kv";
  ASSERT_TRUE(Project()->Save(file));
  window_->clearProject(false);
  testing::ClearVenue();
  ASSERT_TRUE(window_->loadFile(file));

  VenueTabAdapter* venue = window_->venueTab()->adapter;
  SpeakerTabAdapter* speaker = window_->speakerAnalysisTab()->adapter;
  std::vector<Node::Ptr> loaded = Project()->venue()->rootNode()->children();
  ASSERT_EQ(loaded.size(), 3u);
  auto shownOnSpeakerPage = [speaker, &loaded] {
    std::vector<bool> shown;
    for (auto const& node : loaded) shown.push_back(!speaker->EntitiesForId(node->GetId()).empty());
    return shown;
  };
  ASSERT_EQ(shownOnSpeakerPage(), std::vector<bool>({true, true, true}));

  // All three picked in the surface list (a locked surface can be picked there only).
  std::list<unsigned long long> ids;
  for (auto const& node : loaded) ids.push_back(node->GetId());
  venue->onItemsSelected(ids);
  ASSERT_EQ(venue->GetNumberSelected(), 3u);
  QAbstractButton* remove = nullptr;
  for (auto* button : window_->venueTab()->findChildren<QAbstractButton*>("Toolbar_DeleteEntity")) {
    if (button->isVisible() && button->isEnabled()) remove = button;
  }
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_EQ(Project()->venue()->rootNode()->children().size(), 1u) << "the locked surface stays";
  EXPECT_EQ(shownOnSpeakerPage(), std::vector<bool>({false, false, true}));

  auto* stack = CommandProcessor::Instance()->GetUndoStack();
  stack->undo();
  EXPECT_EQ(shownOnSpeakerPage(), std::vector<bool>({true, true, true}));
  stack->redo();
  EXPECT_EQ(shownOnSpeakerPage(), std::vector<bool>({false, false, true}));
}

// Each page's views keep the cameras they were panned to while the other page is shown.
TEST_F(MainWindowPagesTest, EachViewKeepsItsOwnCameraAcrossPageSwitches) {
  ASSERT_TRUE(window_->loadFile(reference("cameras.kv")));
  auto* venuePlan = window_->findChild<view::VenueView3D*>("openGLPlan");
  auto* speakerPlan = window_->findChild<view::VenueView3D*>("openGLPlanSpkr");
  ASSERT_TRUE(venuePlan && speakerPlan);
  // A Control-drag from a corner of the view (where nothing is drawn) pans it.
  auto pan = [](view::VenueView3D* view, QPoint by) {
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible() && view->width() > 200; }, testing::kSettleMs));
    const QPoint from(view->width() - 40, view->height() - 40);
    view::testing::SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    for (int i = 1; i <= 4; ++i) {
      view::testing::SendMouse(view, QEvent::MouseMove, from + by * i / 4, Qt::LeftButton, Qt::ControlModifier);
    }
    view::testing::SendMouse(view, QEvent::MouseButtonRelease, from + by, Qt::NoButton, Qt::ControlModifier);
  };
  auto near = [](math::Vec3 const& a, math::Vec3 const& b) { return (a - b).Length() < 1e-9; };

  window_->setTabIndex(MainWindow::VenuePage);
  const math::Vec3 venueStart = venuePlan->camera().position();
  pan(venuePlan, QPoint(-120, -60));
  const math::Vec3 venuePanned = venuePlan->camera().position();
  ASSERT_FALSE(near(venuePanned, venueStart)) << "the drag did not pan the VENUE plan";

  window_->setTabIndex(MainWindow::SpeakerPage);
  const math::Vec3 speakerStart = speakerPlan->camera().position();
  pan(speakerPlan, QPoint(-60, -100));
  const math::Vec3 speakerPanned = speakerPlan->camera().position();
  ASSERT_FALSE(near(speakerPanned, speakerStart)) << "the drag did not pan the SPEAKERS plan";

  window_->setTabIndex(MainWindow::VenuePage);
  QTest::qWait(0);
  EXPECT_TRUE(near(venuePlan->camera().position(), venuePanned));
  window_->setTabIndex(MainWindow::SpeakerPage);
  QTest::qWait(0);
  EXPECT_TRUE(near(speakerPlan->camera().position(), speakerPanned));
  window_->setTabIndex(MainWindow::VenuePage);
  QTest::qWait(0);
  EXPECT_TRUE(near(venuePlan->camera().position(), venuePanned));
}

TEST_F(MainWindowPagesTest, OpeningOneProjectRightAfterAnotherLeavesTheEngineOnlyTheSecondsMaps) {
  const QString first = reference("first.kv");
  const QString second = reference("second.kv");
  auto handler = VornApp::Get()->engineHandler();
  ASSERT_NE(handler, nullptr);

  ASSERT_TRUE(window_->loadFile(first));
  const std::set<std::uint64_t> firstChunks = ChunkIds(*window_->splAdapter());
  ASSERT_FALSE(firstChunks.empty());
  // No event-loop turn in between: the first project's maps are still on their way.
  ASSERT_TRUE(window_->loadFile(second));
  const std::set<std::uint64_t> secondChunks = ChunkIds(*window_->splAdapter());
  ASSERT_FALSE(secondChunks.empty());

  // The exchange is first in, first out: once the engine side knows every map of the
  // second project, it has also handled everything said about the first.
  const bool arrived = QTest::qWaitFor(
      [&] {
        for (auto id : secondChunks) {
          if (!handler->KnowsChunk(id)) return false;
        }
        return true;
      },
      60000);
  ASSERT_TRUE(arrived);
  for (auto id : firstChunks) EXPECT_FALSE(handler->KnowsChunk(id)) << id;
}

// The air is process-wide: the old project's arrays still exist (the undo stack, the
// pages) when the new project's air is set, after the engine they were in was replaced.
// Each switch here once ended the program. The beams of a project read over one at other
// air are those of the same project read into an empty program.
TEST_F(MainWindowPagesTest, ProjectsWithOtherAirReplaceEachOtherAndTheirBeamsFollowTheAir) {
  const QString hot = writeArrays("hot.kv", true, 48.9, 80.0);
  const QString cold = writeArrays("cold.kv", false, -17.8, 20.0);
  ASSERT_TRUE(window_->loadFile(cold));
  const auto coldDelays = BeamDelays();
  ASSERT_EQ(coldDelays.size(), 6u);
  ASSERT_TRUE(window_->loadFile(hot));
  const auto hotDelays = BeamDelays();
  ASSERT_EQ(hotDelays.size(), 6u);
  ASSERT_NE(hotDelays, coldDelays);
  EXPECT_DOUBLE_EQ(AirTemperature(), 48.9);

  // Open over a project at other air, both ways.
  ASSERT_TRUE(window_->loadFile(cold));
  EXPECT_EQ(BeamDelays(), coldDelays);
  ASSERT_TRUE(window_->loadFile(hot));
  EXPECT_EQ(BeamDelays(), hotDelays);
  QTest::qWait(0);

  // New over a project at other air than the default.
  window_->fileNew();
  ASSERT_TRUE(window_->onDashboardPage());
  EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_DOUBLE_EQ(AirTemperature(), 22.0);
  EXPECT_DOUBLE_EQ(acoustics::AcousticEnvironment::instance().getHumidity(), 50.0);

  // Open over a project whose air was just typed into the settings panel.
  ASSERT_TRUE(window_->loadFile(hot));
  window_->openSettingsDialog();
  SettingsPage* settings = window_->settingsPage();
  ASSERT_TRUE(settings->isVisible());
  QLineEdit* temperature = nullptr;
  for (auto* edit : settings->findChildren<QLineEdit*>("TemperatureEdit")) {
    if (edit->isVisible()) temperature = edit;
  }
  ASSERT_NE(temperature, nullptr);
  // The window manager's part: the dialog just shown is the active window.
  QApplication::setActiveWindow(settings);
  QTest::mouseClick(temperature, Qt::LeftButton);
  QTest::qWait(0);  // the field swaps in its editing text
  QTest::keyClick(temperature, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(temperature, "10");
  auto* ok = settings->findChild<QAbstractButton*>("buttonOk");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_FALSE(settings->isVisible());
  ASSERT_DOUBLE_EQ(Project()->projectSettings()->temperature(), 10.0);
  ASSERT_DOUBLE_EQ(AirTemperature(), 10.0);
  ASSERT_NE(BeamDelays(), hotDelays);
  DialogAnswerer answers;
  answers.box(QMessageBox::Discard).file(cold);
  window_->fileOpen();
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
  ASSERT_EQ(Project()->fileName(), cold);
  EXPECT_EQ(BeamDelays(), coldDelays);
  EXPECT_DOUBLE_EQ(AirTemperature(), -17.8);
}

TEST_F(MainWindowPagesTest, PagesSwitchOnlyToOtherExistingPages) {
  ASSERT_TRUE(window_->loadFile(reference("pages.kv")));
  QSignalSpy changes(window_.get(), &MainWindow::tabIndexChanged);
  window_->setTabIndex(MainWindow::VenuePage);
  window_->setTabIndex(MainWindow::PageCount);
  window_->setTabIndex(-1);
  EXPECT_EQ(changes.count(), 0);
  window_->setTabIndex(MainWindow::SpeakerPage);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toInt(), MainWindow::SpeakerPage);
  window_->setTabIndex(MainWindow::DashboardPage);
  EXPECT_FALSE(window_->findChild<QFrame*>("toolbarFrame")->isVisible());
  EXPECT_FALSE(window_->findChild<QFrame*>("frameBottomBorder")->isVisible());
  window_->setTabIndex(MainWindow::BomPage);
  EXPECT_TRUE(window_->findChild<QFrame*>("toolbarFrame")->isVisible());
  EXPECT_TRUE(window_->findChild<QFrame*>("frameBottomBorder")->isVisible());
}

TEST_F(MainWindowPagesTest, HelpOpensTheHelpPageAsALocalFileUrl) {
  vornsys::testing::UrlRecorder catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  DialogAnswerer answers;
  // Nothing on the start page.
  window_->launchHelp();
  EXPECT_TRUE(catcher.urls.isEmpty());
  EXPECT_TRUE(answers.shown.isEmpty());

  ASSERT_TRUE(window_->loadFile(reference("help.kv")));
  QFile::remove(MainWindow::helpFilePath());
  answers.box(QMessageBox::Ok);
  window_->launchHelp();
  EXPECT_TRUE(answers.shown.contains("WARNING|No such file"));

  QDir().mkpath(QFileInfo(MainWindow::helpFilePath()).path());
  QFile help(MainWindow::helpFilePath());
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.write("<html></html>");
  help.close();
  window_->launchHelp();
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(MainWindow::helpFilePath()));
  EXPECT_EQ(catcher.urls.first().toLocalFile(), MainWindow::helpFilePath());
  EXPECT_TRUE(answers.allAnswered());
}

}  // namespace
}  // namespace vornsys
