// The calculation asked for with "Recalculate" in the main window with its pages and the
// real engine, automatic calculation off as every project opens: a number still being
// typed, an undo around the click, and a surface moved on the VENUE page meanwhile. The
// maps it leaves must be those a further "Recalculate" of the same scene gives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/SplTypes.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/MainWindow.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "tests/src/views/Adapters/Spl/HoldingSurface.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/src/views/Tabs/PageTestSupport.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

using testing::kSettleMs;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

std::shared_ptr<BeamSpeakerClusterNode> Array(const std::string& name, int modules, const math::Vec3& at) {
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->setName(name);
  for (int module = 0; module < modules; ++module) {
    auto node = LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT");
    EXPECT_NE(node, nullptr);
    if (node) array->AddChild(node);
  }
  array->setTransform(math::Mat4::Translation(at));
  return array;
}

// A horizontal surface from (x0, y0) over width x depth at height z, listeners 1.2 m above.
std::shared_ptr<QuadNode> Surface(const std::string& name, double x0, double y0, double width, double depth,
                                  double z) {
  return Node::Create<QuadNode>(name, math::Vec3(x0, y0 + depth, z), math::Vec3(x0 + width, y0 + depth, z),
                                math::Vec3(x0 + width, y0, z), math::Vec3(x0, y0, z), QColor(180, 180, 190), 1.2,
                                0.0);
}

// What one map shows: where its points lie and the levels drawn there.
struct MapState {
  bool shown = false;
  std::vector<math::Vec3> vertices;
  std::vector<double> levels;
};

::testing::AssertionResult SameMaps(const std::map<std::string, MapState>& held,
                                    const std::map<std::string, MapState>& again) {
  if (held.size() != again.size()) return ::testing::AssertionFailure() << "another set of maps";
  for (const auto& [name, map] : held) {
    const auto other = again.find(name);
    if (other == again.end()) return ::testing::AssertionFailure() << name << " is gone";
    if (map.shown != other->second.shown) return ::testing::AssertionFailure() << name << " shown or not";
    if (map.vertices.size() != other->second.vertices.size()) {
      return ::testing::AssertionFailure()
             << name << " has " << map.vertices.size() << " points, then " << other->second.vertices.size();
    }
    for (std::size_t k = 0; k < map.vertices.size(); ++k) {
      if ((map.vertices[k] - other->second.vertices[k]).Length() > 1e-9) {
        return ::testing::AssertionFailure() << name << " lies elsewhere: point " << k << " moved";
      }
    }
    if (map.levels.size() != other->second.levels.size()) {
      return ::testing::AssertionFailure() << name << " has other levels";
    }
    for (std::size_t k = 0; k < map.levels.size(); ++k) {
      const double a = map.levels[k], b = other->second.levels[k];
      if (std::isfinite(a) != std::isfinite(b) || (std::isfinite(a) && std::fabs(a - b) > 1e-6)) {
        return ::testing::AssertionFailure() << name << " level " << k << ": " << a << " then " << b;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class MainWindowCalculationTest : public testing::MainWindowFixture {
 protected:
  MainWindowCalculationTest() : MainWindowFixture("calculation") {}

  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kSettleMs));
  }

  // Typing a failed case left in a field would be committed as the window closes, and the
  // close would then wait for an answer to its save prompt.
  void TearDown() override {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    Project()->setFileModified(false);
    MainWindowFixture::TearDown();
  }

  // Saves the venue built so far as a project at the resolution given and opens it on the
  // SPEAKERS / ANALYSIS page, automatic calculation off.
  void OpenProject(const QString& name, SplTypes::Resolution resolution) {
    Project()->projectSettings()->setSplResolution(SplTypes::resolutionToDouble(resolution));
    Project()->projectSettings()->setSplAutocalculate(false);
    const QString file = path(name);
    ASSERT_TRUE(Project()->Save(file));
    window_->clearProject(false);
    testing::ClearVenue();
    ASSERT_TRUE(window_->loadFile(file));
    window_->openSpeakerTab();
    ASSERT_TRUE(testing::PlacedToolBar(window_->speakerAnalysisTab(), "SpeakerPlanViewToolBar"));
  }

  Node::Ptr Named(const std::string& name) const {
    for (const auto& child : Project()->venue()->rootNode()->children()) {
      if (child->name() == name) return child;
    }
    return nullptr;
  }

  SplAdapter& Spl() const { return *window_->splAdapter(); }
  SpeakerTabAdapter& SpeakerPage() const { return *window_->speakerAnalysisTab()->adapter; }

  QAbstractButton* LiveMapButton(const char* name) const {
    auto* button = window_->speakerAnalysisTab()->findChild<QAbstractButton*>(name);
    EXPECT_TRUE(button && button->isVisible()) << name;
    return button;
  }
  void ClickRecalculate() { QTest::mouseClick(LiveMapButton("Spl_RecalculateButton"), Qt::LeftButton); }
  QAbstractButton* SpeakerTool(const char* control) const {
    return testing::ToolButton(window_->speakerAnalysisTab(), "SpeakerPlanViewToolBar", control);
  }

  // Spins the event loop until the calculation asked for has been let go and the maps show
  // everything it brought.
  bool CalculationDone() {
    return QTest::qWaitFor(
        [&] {
          if (Spl().calculationAsked() || Spl().workQueued()) return false;
          for (const auto& pairing : Spl().pairings()) {
            std::lock_guard<std::recursive_timed_mutex> lock(pairing.chunk->mutex);
            if (pairing.pendingTesselations > 0 || pairing.chunk->pendingResult || pairing.requestedLevels.result) {
              return false;
            }
          }
          return true;
        },
        kSettleMs);
  }

  // Every map by the name of what it lies on.
  std::map<std::string, MapState> Maps() const {
    std::map<std::string, MapState> maps;
    for (const auto& pairing : Spl().pairings()) {
      MapState& map = maps[pairing.node ? pairing.node->name() : "the shared plane"];
      map.shown = pairing.entity && pairing.entity->visible();
      if (pairing.entity) map.vertices = pairing.entity->vertices();
      map.levels = pairing.levelCache.levels;
    }
    return maps;
  }

  // The maps the calculation held left, and those of a further "Recalculate".
  void ExpectAFurtherRecalculateChangesNothing(const char* what) {
    ASSERT_TRUE(CalculationDone()) << what;
    const auto held = Maps();
    ClickRecalculate();
    ASSERT_TRUE(CalculationDone()) << what;
    EXPECT_TRUE(SameMaps(held, Maps())) << what;
  }

  // Where the loudest point of a map lies.
  math::Vec3 Loudest(const std::string& name) const {
    for (const auto& pairing : Spl().pairings()) {
      if (!pairing.node || pairing.node->name() != name || !pairing.entity) continue;
      const auto& levels = pairing.levelCache.levels;
      const auto& vertices = pairing.entity->vertices();
      if (levels.empty() || levels.size() != vertices.size()) return {};
      return vertices[std::max_element(levels.begin(), levels.end()) - levels.begin()];
    }
    return {};
  }
};

// A number typed into X and not yet committed is committed by "Recalculate", and by the
// Auto-calculate switch, before the calculation: the array stands at the typed X, the
// project is modified, and the array's own side map is loudest where the array now is.
TEST_F(MainWindowCalculationTest, ANumberStillBeingTypedIsInTheCalculation) {
  const struct Row {
    const char* what;
    const char* control;
  } rows[] = {{"Recalculate", "Spl_RecalculateButton"}, {"the Auto-calculate switch", "Spl_AutoCalculate"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Node::Ptr root = Project()->venue()->rootNode();
    root->AddChild(Surface("Floor", 0, -5, 15, 10, 0));
    root->AddChild(Array("Array 1", 1, math::Vec3(0.2, 0, 3)));
    OpenProject("typed.kv", SplTypes::Medium);
    auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(Named("Array 1"));
    ASSERT_TRUE(array);
    ClickRecalculate();
    ASSERT_TRUE(CalculationDone());
    testing::SelectThrough(SpeakerPage(), {array});
    testing::Settle();
    ASSERT_LT(Loudest("Array 1").x, 1.0);
    ASSERT_FALSE(Project()->fileModified());

    auto* x = window_->speakerAnalysisTab()->findChild<QLineEdit*>("Beam_PosXEdit");
    ASSERT_TRUE(x && x->isVisible());
    testing::TypeInto(x, "8");
    ASSERT_EQ(testing::Focused(), x);
    QTest::mouseClick(LiveMapButton(row.control), Qt::LeftButton);
    EXPECT_NE(testing::Focused(), LiveMapButton(row.control)) << "the control took the focus";
    EXPECT_NEAR(array->transform().TransformPoint(math::Vec3()).x, 8.0, 1e-9);
    EXPECT_TRUE(Project()->fileModified());
    if (Spl().autoCalculate()) {
      // Automatic calculation holds nothing: the maps follow once the engine has run.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return std::fabs(Loudest("Array 1").x - 8.0) < 1.0 && !VornApp::Get()->engine()->AnyJobsRunning(); },
          kSettleMs));
      QTest::mouseClick(LiveMapButton(row.control), Qt::LeftButton);
    } else {
      ASSERT_TRUE(CalculationDone());
    }
    EXPECT_NEAR(Loudest("Array 1").x, 8.0, 1.0) << "the side map is of the array at its old place";
    Project()->setFileModified(false);
    window_->clearProject(false);
    testing::ClearVenue();
  }
}

// An array deleted and calculated without, then its delete undone just before or just
// after a "Recalculate" (no event-loop turn in between, so the pages have drawn nothing of
// it yet): the calculation held ends with the maps of the scene with the array back, the
// restored array's own side map among them. The array stands above the other, so the
// side planes reach up to it only when it is back.
TEST_F(MainWindowCalculationTest, AnUndoneDeleteNextToTheClickIsInTheCalculation) {
  const struct Row {
    const char* what;
    bool undoFirst;
  } rows[] = {{"the undo just before the click", true}, {"the undo just after the click", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Node::Ptr root = Project()->venue()->rootNode();
    root->AddChild(Surface("Floor", 0, -10, 30, 20, 0));
    root->AddChild(Array("Array 1", 3, math::Vec3(0.2, -4, 9)));
    root->AddChild(Array("Array 2", 1, math::Vec3(0.2, 4, 3)));
    OpenProject("two_arrays.kv", SplTypes::Medium);
    const Node::Ptr first = Named("Array 1");
    ASSERT_TRUE(first);
    testing::SelectThrough(SpeakerPage(), {first});
    QTest::mouseClick(SpeakerTool("Toolbar_DeleteEntity"), Qt::LeftButton);
    ASSERT_FALSE(Named("Array 1"));
    ClickRecalculate();
    ASSERT_TRUE(CalculationDone());

    QAbstractButton* undo = SpeakerTool("Toolbar_Undo");
    if (row.undoFirst) QTest::mouseClick(undo, Qt::LeftButton);
    ClickRecalculate();
    if (!row.undoFirst) QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_TRUE(Named("Array 1"));
    testing::SelectThrough(SpeakerPage(), {Named("Array 1")});
    ExpectAFurtherRecalculateChangesNothing(row.what);
    const auto maps = Maps();
    ASSERT_TRUE(maps.count("Array 1"));
    EXPECT_TRUE(maps.at("Array 1").shown) << "the restored array's side view has no map";
    EXPECT_FALSE(maps.at("Array 1").levels.empty());
    window_->clearProject(false);
    testing::ClearVenue();
    CommandProcessor::Instance()->GetUndoStack()->clear();
  }
}

// A surface moved on the VENUE page while a calculation asked for runs (held at its first
// sound path until the move is made and the SPEAKERS / ANALYSIS page is back): the shared
// side plane follows the move as the plan does. A balcony's listeners are the highest
// point of the venue, so the plane reaches up to them whether or not the side view has
// drawn their dashed line.
TEST_F(MainWindowCalculationTest, ASurfaceMovedOnTheVenuePageDuringACalculationIsInTheSideView) {
  const Node::Ptr root = Project()->venue()->rootNode();
  root->AddChild(Surface("Floor", 5, -10, 30, 20, 0));
  root->AddChild(Surface("Balcony", 25, -10, 10, 20, 5));
  root->AddChild(Surface("Stage", -10, -5, 12, 10, 1));
  root->AddChild(Array("Array 1", 2, math::Vec3(2, -4, 4)));
  root->AddChild(Array("Array 2", 2, math::Vec3(2, 4, 4)));
  OpenProject("venue.kv", SplTypes::Low);
  ClickRecalculate();
  ASSERT_TRUE(CalculationDone());

  auto engine = VornApp::Get()->engine();
  auto holding = std::make_shared<testing::HoldingSurface>();
  testing::LetGoOnCancel letGoOnCancel(*holding);
  engine->AddListener(&letGoOnCancel);
  engine->AddSurface(holding);
  const auto cleanUp = qScopeGuard([&] {
    holding->Release();
    engine->RemoveListener(&letGoOnCancel);
    engine->RemoveSurface(holding);
  });
  ClickRecalculate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return holding->Holding(); }, kSettleMs));

  window_->openVenueTab();
  VenueTabAdapter* venue = window_->venueTab()->adapter;
  testing::SelectThrough(*venue, {Named("Stage")});
  testing::Settle();
  auto stage = std::static_pointer_cast<QuadNode>(Named("Stage"));
  const auto before = stage->geometry();
  auto* p0x = window_->venueTab()->findChild<QLineEdit*>("Quad_P0XEdit");
  ASSERT_TRUE(p0x && p0x->isVisible());
  testing::TypeInto(p0x, "-30");
  QTest::keyClick(p0x, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto now = stage->geometry();
        return !(now.corners == before.corners && now.transform == before.transform);
      },
      kSettleMs))
      << "the stage did not move";
  window_->openSpeakerTab();
  holding->Release();
  ASSERT_TRUE(CalculationDone());
  engine->RemoveSurface(holding);
  ExpectAFurtherRecalculateChangesNothing("the move");
}

}  // namespace
}  // namespace vornsys
