// The processor as the main window makes it, called by name through the meta-object as
// the outside tool calls it; dialogs are answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QUndoStack>
#include <array>
#include <memory>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/MainWindow.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {
namespace {

ProjectDefinition* Project() { return ProjectDefinition::instance(); }
QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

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

using Corners = std::array<math::Vec3, 4>;

Corners WorldCorners(QuadNode const& node) {
  const auto g = node.geometry();
  return {g.transform.TransformPoint(g.corners[0]), g.transform.TransformPoint(g.corners[1]),
          g.transform.TransformPoint(g.corners[2]), g.transform.TransformPoint(g.corners[3])};
}

Corners WorldCorners(view::QuadEntity const& e) {
  const math::Mat4& t = e.transform();
  return {t.TransformPoint(e.p1()), t.TransformPoint(e.p2()), t.TransformPoint(e.p3()), t.TransformPoint(e.p4())};
}

void ExpectCorners(Corners const& actual, Corners const& expected, const char* what) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(actual[k].x, expected[k].x, 1e-9) << what << ", P" << k + 1 << ".x";
    EXPECT_NEAR(actual[k].y, expected[k].y, 1e-9) << what << ", P" << k + 1 << ".y";
    EXPECT_NEAR(actual[k].z, expected[k].z, 1e-9) << what << ", P" << k + 1 << ".z";
  }
}

Corners Moved(Corners corners, math::Vec3 const& by) {
  for (math::Vec3& corner : corners) corner = corner + by;
  return corners;
}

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

// The tool's undo and redo know no page. Asked for while a surface is dragged on the VENUE
// page, each first ends the drag where the mouse is, recorded as its release there would
// be, then steps: an undo takes that drag back, a redo finds its history replaced by it.
// The mouse moving on drags nothing and its release records nothing; page and project
// agree throughout.
TEST_F(MainWindowAutomationTest, AnUndoOrRedoCalledDuringADragEndsTheDragWhereTheMouseIsFirst) {
  if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
  ASSERT_NE(tool_, nullptr);
  for (const char* method : {"undo", "redo"}) {
    SCOPED_TRACE(method);
    const bool redo = QByteArray(method) == "redo";
    window_->clearProject(false);
    ClearVenue();
    AddSurface();
    VenueTabAdapter* page = window_->venueTab()->adapter;
    auto node = std::dynamic_pointer_cast<QuadNode>(Project()->venue()->rootNode()->children().back());
    ASSERT_TRUE(node);
    auto entity = std::dynamic_pointer_cast<view::QuadEntity>(*page->EntitiesForId(node->GetId()).begin());
    view::VenueView3D* plan = page->planView();
    QApplication::setActiveWindow(window_.get());
    auto press = [&](QPoint by) {
      plan->update();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !entity->dirty() && !entity->geometries().empty(); }, kSettleMs));
      const math::BBox box = entity->boundingBox();
      const auto centre = plan->viewport().WorldToScreen((box.min + box.max) / 2.0);
      const QPoint from(centre.first, centre.second);
      EXPECT_EQ(page->HitTestMouseCoords(plan, from.x(), from.y())->entity, entity) << "the press misses the surface";
      view::testing::WindowMouse(plan, QTest::MousePress, from, Qt::LeftButton);
      for (int i = 1; i <= 2; ++i) view::testing::WindowMouse(plan, QTest::MouseMove, from + by * i / 2);
      return from + by;
    };
    if (redo) {
      view::testing::WindowMouse(plan, QTest::MouseRelease, press(QPoint(40, 40)), Qt::LeftButton);
      ASSERT_EQ(Stack()->count(), 2);
      ASSERT_TRUE(Call("undo"));
    }
    const Corners start = WorldCorners(*node);
    const double ppm = plan->viewport().pixelsPerMeter();
    // Twenty pixels right and twenty up.
    const math::Vec3 dragged = (plan->camera().worldRight() + plan->camera().worldUp()) * (20.0 / ppm);

    const QPoint at = press(QPoint(20, -20));
    ASSERT_EQ(Stack()->count(), redo ? 2 : 1) << "recorded before the call";
    EXPECT_EQ(Call(method), !redo) << "a redo finds nothing left to redo";
    EXPECT_EQ(Stack()->count(), 2);
    EXPECT_EQ(Stack()->index(), redo ? 2 : 1);
    const Corners after = redo ? Moved(start, dragged) : start;
    ExpectCorners(WorldCorners(*node), after, "after the call");
    ExpectCorners(WorldCorners(*entity), after, "the page after the call");

    for (int i = 1; i <= 2; ++i) view::testing::WindowMouse(plan, QTest::MouseMove, at + QPoint(20, -20) * i / 2);
    view::testing::WindowMouse(plan, QTest::MouseRelease, at + QPoint(20, -20), Qt::LeftButton);
    EXPECT_EQ(Stack()->count(), 2) << "the release recorded";
    EXPECT_EQ(Stack()->index(), redo ? 2 : 1);
    ExpectCorners(WorldCorners(*node), after, "after the release");
    ExpectCorners(WorldCorners(*entity), after, "the page after the release");

    // The drag is one step, as far as the mouse had gone at the call.
    if (!redo) EXPECT_TRUE(Call("redo"));
    ExpectCorners(WorldCorners(*node), Moved(start, dragged), "the drag");
    ExpectCorners(WorldCorners(*entity), Moved(start, dragged), "the page with the drag");
    EXPECT_TRUE(Call("undo"));
    ExpectCorners(WorldCorners(*node), start, "the drag undone");
    ExpectCorners(WorldCorners(*entity), start, "the page with the drag undone");
  }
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
