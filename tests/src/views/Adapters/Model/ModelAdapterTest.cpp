// The editing layer through the tests' surface page: registry, adding and removing with
// undo, selection and drags from real mouse events, hit tests, navigation.
#include <cmath>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/Render/AdornerEntity.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/TextQP.h"
#include "tests/src/views/Adapters/Model/ModelAdapterFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using Registry = ModelAdapter::Registry;

// Maps the node's four local points, in points() order, through its transform into world space.
std::array<math::Vec3, 4> WorldCorners(QuadNode const& node) {
  std::array<math::Vec3, 4> corners;
  const auto points = node.points();
  for (int i = 0; i < 4; ++i) corners[i] = node.transform().TransformPoint(points[i]);
  return corners;
}

// The same mapping for the drawn entity, in p1–p4 order. Comparing it with the node version
// assumes both keep their corners in the same order.
std::array<math::Vec3, 4> WorldCorners(view::QuadEntity const& entity) {
  const math::Mat4& t = entity.transform();
  return {t.TransformPoint(entity.p1()), t.TransformPoint(entity.p2()), t.TransformPoint(entity.p3()),
          t.TransformPoint(entity.p4())};
}

// Node and entity must agree corner by corner within 1e-9 on each axis, so the drawn surface
// matches the data after a move or an undo. Failures name the case and the corner.
void ExpectSameCorners(QuadNode const& node, view::QuadEntity const& entity, const char* what) {
  const auto a = WorldCorners(node), b = WorldCorners(entity);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << what << " corner " << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << what << " corner " << i;
    EXPECT_NEAR(a[i].z, b[i].z, 1e-9) << what << " corner " << i;
  }
}

// A number under a view's grid and the pixel column its text is centred on.
struct AxisNumber {
  // Parsed from the label's text.
  double value;
  // The label's left x plus half its measured text width. A label at x = 100 that is 20 px wide
  // gives 110.
  int centre;
};

// Collects the grid labels sitting on the bottom baseline, four pixels above the viewport's lower
// edge, whose text parses as a number. Labels elsewhere or with non-numeric text are skipped, and
// a view without a grid or labels gives an empty list.
std::vector<AxisNumber> BottomNumbers(view::VenueView3D& view) {
  std::vector<AxisNumber> numbers;
  const auto grid = view.grid();
  if (!grid || !grid->labels()) return numbers;
  const int baseline = view.viewport().height() - 4;
  for (auto const& item : grid->labels()->items()) {
    bool isNumber = false;
    const double value = item.text.toDouble(&isNumber);
    if (item.y != baseline || !isNumber) continue;
    // The width comes from measuring the text with the label's own font family and size, so the
    // centre matches where it was drawn.
    const int width = qpainter::TextQP::GetTextSize(item.fontFamily, item.fontSize, item.text, false).width();
    numbers.push_back({value, item.x + width / 2});
  }
  return numbers;
}

// --- registry: a table of operations and the lookups after each ---

TEST(ModelAdapterRegistry, AssociationsAreTwoWaySelfMemberedAndErasureKeepsEntries) {
  // Each step runs its operation and then checks six counts, on the accumulated state. The node,
  // entity and adorner are built once, so the second round reuses the same objects, as an undone
  // delete does.
  Registry registry;
  auto node = Node::Create<QuadNode>("A", math::Vec3(0, 1, 0), math::Vec3(1, 1, 0), math::Vec3(1, -1, 0),
                                     math::Vec3(0, -1, 0), QColor(1, 2, 3), 1.2, 0.0);
  auto entity = std::make_shared<view::Entity>("entity");
  auto adorner = std::make_shared<view::Entity>("adorner");
  struct Step {
    const char* what;
    std::function<void()> operation;
    std::size_t entitiesOfNode, nodesOfEntity, entitiesOfEntity, allEntities, allAdorners, allNodes;
  };
  // Worked example: after "entity erased, entries stay" the node's entry lists no entity, but the
  // entity's own entry still lists the node (nodesOfEntity 1). In the second round the adorner
  // hangs off the node, so erasing the entity leaves allAdorners at 1 until the adorner itself is
  // erased.
  const std::vector<Step> steps = {
      {"entity with node", [&] { registry.AssociateEntityNode(entity, node); }, 1, 1, 1, 1, 0, 1},
      {"again: nothing new", [&] { registry.AssociateEntityNode(entity, node); }, 1, 1, 1, 1, 0, 1},
      {"null partner ignored", [&] { registry.AssociateEntityNode(nullptr, node); }, 1, 1, 1, 1, 0, 1},
      {"adorner with entity", [&] { registry.AssociateAdornerEntity(adorner, entity); }, 1, 1, 1, 1, 1, 1},
      {"adorner erased", [&] { registry.EraseAdorner(adorner); }, 1, 1, 1, 1, 0, 1},
      {"entity erased, entries stay", [&] { registry.EraseEntity(entity); }, 0, 1, 0, 0, 0, 1},
      {"node erased", [&] { registry.EraseNode(node); }, 0, 0, 0, 0, 0, 0},
      // As undoing a delete brings the same node and entity back: erased again, they go
      // from every entry once more.
      {"both again", [&] { registry.AssociateEntityNode(entity, node); }, 1, 1, 1, 1, 0, 1},
      {"adorner again", [&] { registry.AssociateAdornerNode(adorner, node); }, 1, 1, 1, 1, 1, 1},
      {"entity erased again", [&] { registry.EraseEntity(entity); }, 0, 1, 0, 0, 1, 1},
      {"adorner erased again", [&] { registry.EraseAdorner(adorner); }, 0, 1, 0, 0, 0, 1},
      {"node erased again", [&] { registry.EraseNode(node); }, 0, 0, 0, 0, 0, 0},
  };
  for (Step const& step : steps) {
    step.operation();
    EXPECT_EQ(registry.EntitiesForId(node->GetId()).size(), step.entitiesOfNode) << step.what;
    EXPECT_EQ(registry.NodesForId(entity->GetId()).size(), step.nodesOfEntity) << step.what;
    EXPECT_EQ(registry.EntitiesForId(entity->GetId()).size(), step.entitiesOfEntity) << step.what;
    EXPECT_EQ(registry.allEntities.size(), step.allEntities) << step.what;
    EXPECT_EQ(registry.allAdorners.size(), step.allAdorners) << step.what;
    EXPECT_EQ(registry.allNodes.size(), step.allNodes) << step.what;
  }
  // Every step has erased the node, yet its id still has an entry. Only Clear removes it, and an
  // id that was never entered gives an empty set.
  EXPECT_TRUE(registry.HasEntry(node->GetId())) << "entries go only with Clear";
  registry.Clear();
  EXPECT_FALSE(registry.HasEntry(node->GetId()));
  EXPECT_TRUE(registry.EntitiesForId(12345678).empty());
}

// --- adding and removing ---

TEST_F(ModelAdapterTest, AddDeleteUndoRedoGiveOneEntryPerGroupAndOneSignalPerGroup) {
  auto a = Surface("A", {0, 0, 0});
  auto b = Surface("B", {30, 0, 0});
  // The first flag true makes each add undoable, giving "Add A" and "Add B" and one
  // entitiesChanged signal each.
  page_->AddNode(a, true, true, true, ModelAdapter::Only);
  page_->AddNode(b, true, true, true, ModelAdapter::Only);
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Add A"));
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Add B"));
  EXPECT_EQ(entitiesChanged_, 2);
  EXPECT_EQ(VenueChildren().size(), 2u);
  EXPECT_EQ(list_->rowCount(), 2);

  page_->SelectAll();
  ASSERT_EQ(page_->GetNumberSelected(), 2u);
  page_->moves.clear();
  // Deleting two selected surfaces records one "Delete" group with two children, and
  // entitiesChanged rises once for the whole group, not once per surface.
  page_->RemoveSelected(true);
  ASSERT_EQ(Stack()->count(), 3);
  EXPECT_EQ(Stack()->text(2), QStringLiteral("Delete"));
  EXPECT_EQ(Stack()->command(2)->childCount(), 2);
  EXPECT_EQ(entitiesChanged_, 3) << "one signal for the whole group";
  EXPECT_TRUE(VenueChildren().empty());
  EXPECT_EQ(list_->rowCount(), 0);
  EXPECT_FALSE(EntityOf(a));

  Stack()->undo();
  EXPECT_EQ(entitiesChanged_, 4) << "undoing the group signals once, at its last re-addition";
  EXPECT_EQ(VenueChildren().size(), 2u);
  ASSERT_TRUE(EntityOf(a));
  EXPECT_TRUE(plan_->hasEntity(EntityOf(a)));
  EXPECT_TRUE(side_->hasEntity(EntityOf(b)));
  Stack()->redo();
  EXPECT_EQ(entitiesChanged_, 5);
  EXPECT_TRUE(VenueChildren().empty());
  // The first undo reverts the redone delete and the second reverts "Add B". What remains is A as
  // the very same node object.
  Stack()->undo();
  Stack()->undo();
  EXPECT_EQ(VenueChildren().size(), 1u) << "undoing Add B leaves A";
  EXPECT_EQ(VenueChildren().front()->GetId(), a->GetId()) << "the same node object comes back";
}

TEST_F(ModelAdapterTest, DirectSecondAddKeepsOneEntityAndLoadMirrorsTheTreeSilently) {
  auto a = Surface("A", {0, 0, 0});
  page_->AddNode(a, false, true, false, ModelAdapter::Only);
  // A second direct add of the same node keeps a single entity and a single list row.
  page_->AddNode(a, false, false, false, ModelAdapter::Only);
  EXPECT_EQ(page_->ItemCount(a), 1);
  EXPECT_EQ(list_->rowCount(), 1);

  // A loaded project: its nodes are in the venue already, the page only mirrors them.
  ClearVenue();
  // Clean(true) empties the page. The two surfaces are then put straight under the venue root, as
  // a loaded project would have them.
  page_->Clean(true);
  auto root = ProjectDefinition::instance()->venue()->rootNode();
  root->AddChild(Surface("L1", {0, 0, 0}));
  root->AddChild(Surface("L2", {20, 0, 0}));
  // The counter is reset so the check below covers only the load.
  entitiesChanged_ = 0;
  page_->LoadVenue();
  EXPECT_EQ(entitiesChanged_, 0) << "a load onto an empty page adds nothing to the venue";
  EXPECT_EQ(page_->ItemCount(nullptr), 2) << "the root itself is not shown";
  EXPECT_EQ(VenueChildren().size(), 2u) << "every loaded node is still in the venue";
}

TEST_F(ModelAdapterTest, DeleteWithOnlyLockedSurfacesSelectedRecordsNothing) {
  auto kept = Surface("Kept", {0, 0, 0});
  page_->AddNode(kept, false, true, true, ModelAdapter::Only);
  // An undoable add followed by its undo leaves a redo history, and the refused delete must not
  // throw it away.
  page_->AddNode(Surface("Undone", {30, 0, 0}), true, true, false, ModelAdapter::Only);
  Stack()->undo();
  ASSERT_TRUE(Stack()->canRedo());
  const bool clean = Stack()->isClean();
  const int index = Stack()->index();
  page_->ChangeEntitySelection(true, {EntityOf(kept)}, true, false);
  // The only selected surface is now locked, so neither RemoveSelected call below has anything to
  // delete.
  page_->SetLock(kept, true);

  page_->RemoveSelected(true);
  page_->RemoveSelected(false);

  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->index(), index);
  EXPECT_TRUE(Stack()->canRedo()) << "the redo history survives";
  EXPECT_EQ(Stack()->isClean(), clean) << "the project's modified state follows the clean state";
  EXPECT_EQ(VenueChildren().size(), 1u);
}

TEST_F(ModelAdapterTest, UndoTextsAndUniqueNamesKeepNamesAsTyped) {
  // The undo text keeps the name as typed, non-ASCII letters included.
  page_->AddNode(Surface("Bühne 1", {0, 0, 0}), true, true, false, ModelAdapter::Only);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Add Bühne 1"));

  page_->AddNode(Surface("Surface 1", {30, 0, 0}), false, true, false, ModelAdapter::Only);
  page_->AddNode(Surface("Surface 3", {60, 0, 0}), false, true, false, ModelAdapter::Only);
  // With "Surface 1" and "Surface 3" taken, the lowest free number is used, giving "Surface 2".
  // The two direct adds recorded nothing, so the default entity's add is entry 1.
  EXPECT_EQ(page_->GetUniqueName(nullptr), "Surface 2");
  page_->AddDefaultEntity(true);
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Add Surface 2"));
}

// --- drags, clicks and picks from real mouse events ---

TEST_F(ModelAdapterTest, ClickKeepsDragsAndShrinksTheSelectionAndControlClickToggles) {
  // Each surface spans 10 m along x from its pivot, so A covers x −12 to −2 and B covers 0 to 10.
  // The points picked at x = 5 and x = −7 therefore land on B and A.
  auto a = Surface("A", {-12, 0, 0});
  auto b = Surface("B", {0, 0, 0});
  page_->AddNode(a, false, true, false, ModelAdapter::Only);
  page_->AddNode(b, false, true, false, ModelAdapter::Only);
  page_->SelectAll();
  ASSERT_EQ(page_->GetNumberSelected(), 2u);
  Settle();
  const QPoint onB = Pixel(plan_, {5, 0, 0});
  // A press and release on B with no move collapses the two-item selection to B alone.
  Click(plan_, onB);
  EXPECT_EQ(page_->GetNumberSelected(), 1u) << "a press without a move is a click";
  EXPECT_TRUE(EntityOf(b)->selected());
  Click(plan_, Pixel(plan_, {-7, 0, 0}), Qt::ControlModifier);
  EXPECT_EQ(page_->GetNumberSelected(), 2u) << "Control-click adds";
  Click(plan_, onB, Qt::ControlModifier);
  EXPECT_EQ(page_->GetNumberSelected(), 1u) << "and takes out";
  EXPECT_TRUE(EntityOf(a)->selected());
  EXPECT_EQ(Stack()->count(), 0) << "clicks record nothing";
}

TEST_F(ModelAdapterTest, DragOfTwoSurfacesNearTheWorldEdgeKeepsEachNodeWithItsEntity) {
  auto a = Surface("A", {0, 0, 0});
  // Edge spans x 978 to 998. Moving it 5 m would put its back edge past the 1000 m world limit, so
  // the test expects it to stay at 978 while A moves.
  auto edge = Surface("Edge", {978, 0, 0}, 10, 20);  // its back edge 2 m from x = 1000
  page_->AddNode(a, false, true, false, ModelAdapter::Only);
  page_->AddNode(edge, false, true, false, ModelAdapter::Only);
  page_->SelectAll();
  Settle();
  const double ppm = plan_->viewport().pixelsPerMeter();
  const QPoint from = Pixel(plan_, {5, 0, 0});
  // The 5 m drag is rounded to whole pixels, so A can land up to half a pixel off, which is the
  // tolerance used below.
  Drag(plan_, from, from + QPoint(static_cast<int>(std::lround(5 * ppm)), 0), 5);

  auto entityA = std::dynamic_pointer_cast<view::QuadEntity>(EntityOf(a));
  auto entityEdge = std::dynamic_pointer_cast<view::QuadEntity>(EntityOf(edge));
  ExpectSameCorners(*a, *entityA, "moved surface");
  ExpectSameCorners(*edge, *entityEdge, "surface held at the world edge");
  EXPECT_NEAR(a->transform().TransformPoint({0, 0, 0}).x, 5.0, 0.5 / ppm + 1e-9);
  EXPECT_NEAR(edge->transform().TransformPoint({0, 0, 0}).x, 978.0, 1e-9);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Move selected"));
  Stack()->undo();
  EXPECT_NEAR(a->transform().TransformPoint({0, 0, 0}).x, 0.0, 1e-9);
  ExpectSameCorners(*a, *entityA, "after undo");
  ExpectSameCorners(*edge, *entityEdge, "edge after undo");
}

TEST_F(ModelAdapterTest, ThreeSurfaceDragIsOneGroupInAscendingIdOrderAppliedOnlyAtRelease) {
  std::vector<std::shared_ptr<QuadNode>> nodes = {Surface("A", {-15, 0, 0}), Surface("B", {0, 0, 0}),
                                                  Surface("C", {15, 0, 0})};
  for (auto const& node : nodes) page_->AddNode(node, false, true, false, ModelAdapter::Only);
  page_->SelectAll();
  Settle();
  // Emptying the move log first means the loop sees only the calls made during the drag.
  page_->moves.clear();
  const QPoint from = Pixel(plan_, {5, 0, 0});
  Drag(plan_, from, from + QPoint(0, -40), 4);
  std::vector<ModelAdapter::GroupPos> recorded;
  for (auto const& move : page_->moves) {
    if (move.undoable) recorded.push_back(move.pos);
    if (move.applyToNode) {
      // No move may be applied to a node while also being recorded as a standalone Only entry,
      // since the three moves must make up one group.
      EXPECT_FALSE(move.undoable && move.pos == ModelAdapter::Only);
    }
  }
  EXPECT_EQ(recorded,
            (std::vector<ModelAdapter::GroupPos>{ModelAdapter::First, ModelAdapter::Middle, ModelAdapter::Last}));
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Move selected"));
  EXPECT_EQ(Stack()->command(0)->childCount(), 3);
  for (auto const& node : nodes) {
    // A drag 40 pixels up the screen moves every surface toward +y in the plan.
    EXPECT_GT(node->transform().TransformPoint({0, 0, 0}).y, 0.5) << node->name() << " moved up the plan";
  }
}

TEST_F(ModelAdapterTest, PlanPressOverWhereSideHandlesLieGrabsNothing) {
  auto a = Surface("A", {0, 0, 0});
  page_->AddNode(a, false, true, true, ModelAdapter::Only);
  // Level 1 is 0.2 px/m, so a point 1000 m to the south sits 200 px from the centre and still lies
  // inside the plan view.
  page_->setPlanViewZoomLevel(1.0);
  ASSERT_TRUE(EntityOf(a)->selected());
  Settle();
  // The side view draws its handles 1000 m toward its camera, that is toward -y.
  const QPoint south = Pixel(plan_, {5, -1000, 0});
  ASSERT_TRUE(plan_->rect().contains(south));
  auto hit = page_->HitTestMouseCoords(plan_, south.x(), south.y());
  EXPECT_FALSE(hit && std::dynamic_pointer_cast<view::AdornerEntity>(hit->entity)) << "a side-view handle was picked";
  Click(plan_, south);
  EXPECT_EQ(page_->GetNumberSelected(), 0u) << "a press on empty space clears the selection";
  EXPECT_EQ(Stack()->count(), 0);
}

TEST_F(ModelAdapterTest, SurfaceWhosePickThrowsIsSkippedAndOthersStayPickable) {
  auto broken = Surface("Broken", {0, 0, 0});
  // A zero scale flattens the surface to a point, and the test expects picking it to throw. The
  // hover moves along y = 210 and the click on it must be skipped without breaking the pick of
  // Good.
  broken->setTransform(math::Mat4::Scale({0, 0, 0}));
  auto good = Surface("Good", {20, 0, 0});
  page_->AddNode(broken, false, true, false, ModelAdapter::Only);
  page_->AddNode(good, false, true, false, ModelAdapter::Only);
  Settle();
  for (int x : {5, 10, 100, 200}) Mouse(plan_, QEvent::MouseMove, QPoint(x, 210), Qt::NoButton);
  Click(plan_, Pixel(plan_, {0, 0, 0}));
  Click(plan_, Pixel(plan_, {25, 0, 0}));
  EXPECT_TRUE(EntityOf(good)->selected());
}

TEST_F(ModelAdapterTest, RubberBandInThePlanSelectsWholeBoxesOnly) {
  auto inside = Surface("Inside", {0, 0, 0});
  auto crossing = Surface("Crossing", {8, 12, 0});
  page_->AddNode(inside, false, true, false, ModelAdapter::Only);
  page_->AddNode(crossing, false, true, false, ModelAdapter::Only);
  Settle();
  // The band runs from x −2 to 12 and y −8 to 8. Inside, at x 0–10 and y −5–5, lies wholly within
  // it. Crossing, at x 8–18 and y 7–17, overlaps only a corner and stays unselected.
  Drag(plan_, Pixel(plan_, {-2, 8, 0}), Pixel(plan_, {12, -8, 0}), 6);
  EXPECT_TRUE(EntityOf(inside)->selected());
  EXPECT_FALSE(EntityOf(crossing)->selected());
  EXPECT_FALSE(page_->rubberBandActive());
  // After release the band is no longer active and its start point is back at (0, 0).
  EXPECT_EQ(plan_->selectionBox()->startPt(), QPoint(0, 0));
}

// --- navigation ---

TEST_F(ModelAdapterTest, ZoomLevelsMapOntoTheLogarithmicScale) {
  struct Row {
    double level, pixelsPerMeter;
  };
  // Level 100 shows 500 px/m, level 1 0.2 px/m, each level the same factor; outside: 50.
  for (Row row : {Row{100, 500}, Row{1, 0.2}, Row{50.5, 10}, Row{0, 50}, Row{101, 50}, Row{NAN, 50}}) {
    // Levels map log-linearly from 0.2 px/m at level 1 to 500 px/m at level 100, so 50.5, the
    // midpoint, gives the geometric mean √(0.2·500) = 10. Levels 0, 101 and NaN all give 50. The
    // tolerance is relative to the expected scale.
    ModelAdapter::setViewZoomLevel(row.level, plan_);
    EXPECT_NEAR(plan_->viewport().pixelsPerMeter(), row.pixelsPerMeter, row.pixelsPerMeter * 1e-12) << row.level;
  }
}

TEST_F(ModelAdapterTest, PairedZoomStoresWholeLevelsAndARepeatChangesNothing) {
  ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  // Setting the plan level sets the side view to the same level. The project settings store the
  // whole part for both views, so 37.6 is stored as 37.
  page_->setPlanViewZoomLevel(37.6);
  EXPECT_EQ(page_->planZoomLevel(), 37.6);
  EXPECT_EQ(page_->sideZoomLevel(), 37.6);
  EXPECT_EQ(settings->viewZoom(ProjectSettings::View0), 37.0);
  EXPECT_EQ(settings->viewZoom(ProjectSettings::View1), 37.0);
  const double ppm = plan_->viewport().pixelsPerMeter();
  page_->setPlanViewZoomLevel(37.6);
  EXPECT_EQ(plan_->viewport().pixelsPerMeter(), ppm);
  page_->setPlanViewZoomLevel(0.5);
  EXPECT_EQ(page_->planZoomLevel(), 37.6) << "a level below 1 is ignored";
}

// With nothing on the page, fitting gives the default level.
TEST_F(ModelAdapterTest, ZoomToFitShowsTheContentsOneLevelBelowTheFitAndEmptyGivesTheDefault) {
  page_->ZoomToFitContents();
  EXPECT_EQ(page_->planZoomLevel(), ProjectSettings::DEFAULT_ZOOM_LEVEL);

  page_->AddNode(Surface("Long", {-50, 0, 0}, 4, 100), false, true, false, ModelAdapter::Only);
  // The fit uses the label margins of the moment; the new zoom relabels the grid after.
  auto const& grid = *plan_->grid();
  // The margins are read before the fit because the fit uses the label margins of the moment, and
  // the relabelling that follows can change them.
  const double usable = kWidth - grid.marginLeft() - grid.marginRight();
  page_->ZoomToFitContents();
  // 100 m across the usable width, the other extents far from limiting.
  const double scale = usable / 100.0;
  // t is where the fitting scale lies on the log range, so the fitting level is 100 − 99t. The
  // expected 99 − 99t is exactly one level below that.
  const double t = (std::log(scale) - std::log(500.0)) / (std::log(0.2) - std::log(500.0));
  EXPECT_NEAR(page_->planZoomLevel(), 99.0 - 99.0 * t, 1e-9);
  EXPECT_EQ(page_->sideZoomLevel(), page_->planZoomLevel());
}

TEST_F(ModelAdapterTest, PanToShowLeavesAVisibleBoxAloneAndPansTheSideViewOnlyVertically) {
  const math::Vec3 planCamera = plan_->camera().position();
  // A box already on screen leaves the plan camera where it was.
  page_->PanToShow(plan_, math::BBox({-1, -1, 0}, {1, 1, 0}));
  EXPECT_EQ(plan_->camera().position(), planCamera);
  const math::Vec3 sideCamera = side_->camera().position();
  // For the side view the test expects x to stay exactly the same and the camera to rise toward
  // the box at z 300 to 310.
  page_->PanToShow(side_, math::BBox({400, 0, 300}, {410, 0, 310}));
  EXPECT_DOUBLE_EQ(side_->camera().position().x, sideCamera.x);
  EXPECT_GT(side_->camera().position().z, sideCamera.z);
}

// A unit switch relabels both grids at once, also when a view repaints before its next
// poll: the settings dialog lies over the plan view, and clicking its unit switch repaints
// what lies under the switch.
TEST_F(ModelAdapterTest, UnitSwitchRelabelsBothGridsWithoutAZoom) {
  UnitSettings* units = AppSettings::Instance()->GetUnitSettings();
  ASSERT_EQ(units->getMeasurementUnits(), UnitSettings::Metric);
  // The destructor restores Metric even when an ASSERT below leaves the test early.
  struct Restore {
    UnitSettings* units;
    ~Restore() { units->setMeasurementUnits(UnitSettings::Metric); }
  } restore{units};
  auto idle = [this] { return !plan_->isRedrawNeeded() && !side_->isRedrawNeeded(); };
  struct Row {
    UnitSettings::MeasurementType units;
    double metresPerUnit;
  };
  for (Row row : {Row{UnitSettings::Imperial, 0.3048}, Row{UnitSettings::Metric, 1.0}}) {
    ASSERT_TRUE(QTest::qWaitFor(idle, kSettleMs));
    units->setMeasurementUnits(row.units);
    // repaint() paints at once instead of waiting for the view's poll, as the settings dialog does
    // over the plan view. Both grids must still show the new unit.
    plan_->repaint();
    ASSERT_TRUE(QTest::qWaitFor(idle, kSettleMs));
    for (view::VenueView3D* view : {plan_, side_}) {
      const std::vector<AxisNumber> numbers = BottomNumbers(*view);
      ASSERT_GE(numbers.size(), 3u);
      for (AxisNumber const& number : numbers) {
        // A label reading n sits n × metresPerUnit metres along the camera's right axis from the
        // world origin. For example, "10" in feet is at 3.048 m, and its centre must be within one
        // pixel of that point.
        const math::Vec3 at = view->camera().worldRight() * (number.value * row.metresPerUnit);
        EXPECT_NEAR(number.centre, Pixel(view, at).x(), 1)
            << (view == plan_ ? "plan" : "side") << " view, number " << number.value << " in "
            << (row.units == UnitSettings::Metric ? "metres" : "feet");
      }
    }
  }
}

TEST_F(ModelAdapterTest, WorldBoxChecks) {
  math::Vec3 v(1500, -2000, 3);
  // Each axis is clamped to ±1000, so 1500 becomes 1000 and −2000 becomes −1000, while z = 3 is
  // untouched.
  ModelAdapter::AdjustVectorToFitInRange(v);
  EXPECT_EQ(v, math::Vec3(1000, -1000, 3));
  // The limit itself, ±1000, counts as in range. A box reaching 1000.5 does not.
  EXPECT_TRUE(ModelAdapter::VectorInRange({1000, 0, -1000}));
  EXPECT_FALSE(ModelAdapter::BoundingBoxInRange(math::BBox({0, 0, 0}, {1000.5, 0, 0})));
}

// --- teardown order ---

TEST_F(ModelAdapterTest, ListDestroyedBeforeItsAdapterAndAfterItAreBothSafe) {
  page_->AddNode(Surface("A", {0, 0, 0}), false, true, true, ModelAdapter::Only);
  // The list is deleted before the page that uses it, and the later remove must still empty the
  // venue.
  delete list_;  // the page tears its list down first
  list_ = nullptr;
  page_->RemoveSelected(true);  // the adapter must not reach the freed list
  EXPECT_TRUE(VenueChildren().empty());

  auto* list = new EntitySelectionControl(TabUtil::Venue, QStringLiteral("Second"), window_.get());
  auto* other = new SurfacePage(list, window_.get());
  // This time the page goes first. The list's later selection change and its emitted signal must
  // run with no page attached.
  delete other;  // the adapter first: the list must not call back into it
  list->setSelectedEntities({});
  emit list->itemSelectionChanged();
  delete list;
}

}  // namespace
}  // namespace vornsys::testing
