// Faults of surface editing that this page must not have: the SPL map left at an undone
// listener height, node and view parting on a loaded surface, replays that the rules
// refuse, a torn surface seen by the engine's readers, a damaged transform, and edits of
// a surface deleted meanwhile.
#include <atomic>
#include <cmath>
#include <thread>

#include "acoustics/engine/FieldPoint.h"
#include "src/data/Field/FieldChunk.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

class VenueFaultTest : public VenueFixture {
 protected:
  SplAdapter::Pairing const* PairingOf(Node::Ptr const& node) const {
    for (auto const& p : spl_->pairings()) {
      if (p.node == node) return &p;
    }
    return nullptr;
  }
  std::uint64_t ChangedEvent(Node::Ptr const& node) const {
    auto const* p = PairingOf(node);
    return p ? p->nodeChangedEvent : 0;
  }
};

TEST_F(VenueFaultTest, EveryApplyOfAListenerHeightChangeTellsTheSplAdapter) {
  auto node = AddDefault();
  ASSERT_TRUE(PairingOf(node));
  node->setListenerHeight(1.2);
  Quad(node)->setListenerHeight(1.2);
  std::uint64_t last = ChangedEvent(node);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_ListenerHeight"), PropertyValueDouble,
                                   QVariant(1.8));
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Modify Surface 1 listener"));
  EXPECT_DOUBLE_EQ(node->listenerHeight(), 1.8);
  EXPECT_GT(ChangedEvent(node), last);
  last = ChangedEvent(node);
  Stack()->undo();
  EXPECT_DOUBLE_EQ(node->listenerHeight(), 1.2);
  EXPECT_DOUBLE_EQ(Quad(node)->listenerHeight(), 1.2);
  EXPECT_GT(ChangedEvent(node), last) << "the map stays at the undone height";
  last = ChangedEvent(node);
  Stack()->redo();
  EXPECT_DOUBLE_EQ(node->listenerHeight(), 1.8);
  EXPECT_GT(ChangedEvent(node), last);
  // The same height again goes through the table but tells nothing.
  last = ChangedEvent(node);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_ListenerHeight"), PropertyValueDouble,
                                   QVariant(1.8));
  EXPECT_EQ(ChangedEvent(node), last);
}

// Once re-tessellated after the undo, the surface's field points lie at the undone
// listener height again: the map does not stay at the height the surface no longer has.
TEST_F(VenueFaultTest, UndoneListenerHeightReachesTheFieldPoints) {
  auto node = AddDefault();
  node->setListenerHeight(1.2);
  Quad(node)->setListenerHeight(1.2);
  auto heightsAre = [this, &node](double height) {
    spl_->ProcessFieldMessages();
    auto const* pairing = PairingOf(node);
    if (!pairing || pairing->pendingTesselations != 0) return false;
    std::lock_guard<std::recursive_timed_mutex> lock(pairing->chunk->mutex);
    const std::size_t n = pairing->chunk->fieldPoints.getNumPoints();
    if (n == 0) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const acoustics::FieldPoint p = pairing->chunk->fieldPoints.getPoint(i);
      const Vec3 world = pairing->chunk->transform.TransformPoint(Vec3(p.x, p.y, p.z));
      if (std::fabs(world.z - height) > 1e-9) return false;
    }
    return true;
  };
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_ListenerHeight"), PropertyValueDouble,
                                   QVariant(1.8));
  EXPECT_TRUE(QTest::qWaitFor([&] { return heightsAre(1.8); }, kSettleMs));
  Stack()->undo();
  EXPECT_TRUE(QTest::qWaitFor([&] { return heightsAre(1.2); }, kSettleMs)) << "the map stayed at the undone height";
}

// A file may hold a surface whose corners lie away from the local origin and whose stored
// rotation differs from its transform's; turned and moved, node and view must agree.
TEST_F(VenueFaultTest, LoadedSurfaceWithPivotOffTheOriginStaysWithItsView) {
  const Corners corners = {Vec3(10, 5, 0), Vec3(25, 5, 0), Vec3(25, -5, 0), Vec3(10, -5, 0)};
  auto node = AddLoaded(corners, math::Mat4::Translation(Vec3(3, 4, 0)), 0.7);
  const double before = node->rotationZ();
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_Rotation"), PropertyValueDouble,
                                   QVariant(before + M_PI / 2));
  ASSERT_EQ(Stack()->count(), 1);
  ExpectNodeAndEntityAgree(node);
  // Turned a quarter about the pivot's world point (13, 4, 0): the back edge's middle,
  // 15 m in front of it, now lies 15 m along +y.
  const Corners world = WorldCorners(*node);
  const Vec3 back = (world[1] + world[2]) / 2.0;
  EXPECT_NEAR(back.x, 13, 1e-9);
  EXPECT_NEAR(back.y, 4 + 15, 1e-9);
  page_->ModifyQuadPoints(node, Vec3(2, -1, 0), {}, {}, {}, {}, true, true, true, ModelAdapter::Only);
  ExpectNodeAndEntityAgree(node);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_BackDepth"), PropertyValueDouble,
                                   QVariant(20.0));
  ExpectNodeAndEntityAgree(node);
  while (Stack()->canUndo()) {
    Stack()->undo();
    ExpectNodeAndEntityAgree(node);
  }
  ExpectCorners(WorldCorners(*node), {Vec3(13, 9, 0), Vec3(28, 9, 0), Vec3(28, -1, 0), Vec3(13, -1, 0)});
}

// A surface loaded wider than allowed may be narrowed; undo must give back exactly the
// recorded width even though the rules would refuse widening it again.
TEST_F(VenueFaultTest, UndoAndRedoRestoreRecordedStatesBeyondTheLimits) {
  const Corners wide = {Vec3(0, 160, 0), Vec3(15, 160, 0), Vec3(15, -160, 0), Vec3(0, -160, 0)};
  auto node = AddLoaded(wide, math::Mat4(), 0.0);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_FrontWidth"), PropertyValueDouble,
                                   QVariant(310.0));
  ASSERT_EQ(Stack()->count(), 1);
  const Corners narrowed = WorldCorners(*node);
  EXPECT_NEAR(narrowed[0].y - narrowed[3].y, 310, 1e-9);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Stack()->undo();
    const Corners undone = WorldCorners(*node);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(undone[k], wide[k]);
    ExpectNodeAndEntityAgree(node);
    Stack()->redo();
    const Corners redone = WorldCorners(*node);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(redone[k], narrowed[k]);
    ExpectNodeAndEntityAgree(node);
  }
}

// The engine reads the surface on its workers: every snapshot must be one whole edit. Each
// edit moves the front edge back by 1 cm, which moves the transform and the back corners
// (locally) together, so the back edge's world place is the same in every whole state.
TEST_F(VenueFaultTest, ReaderSeesOnlyWholeEdits) {
  auto node = AddDefault();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, samples{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const QuadNode::Geometry g = node->geometry();
      const Vec3 back = g.transform.TransformPoint(g.corners[1]);
      if (std::fabs(back.x - 15) > 1e-6 || std::fabs(back.y - 5) > 1e-6) ++torn;
      ++samples;
    }
  });
  for (int i = 0; i < 1000; ++i) {
    page_->ModifyQuadPoints(node, {}, Vec3(0.01, 0, 0), {}, {}, {}, false, true, false, ModelAdapter::Only);
  }
  while (samples.load() < 1000) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_NEAR(WorldCorners(*node)[0].x, 10, 1e-6);
  ExpectNodeAndEntityAgree(node, 1e-9);
}

TEST_F(VenueFaultTest, SingularSurfaceRefusesEditsAndLogsOnce) {
  const Corners corners = {Vec3(0, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)};
  auto node = AddLoaded(corners, math::Mat4::Scale(Vec3(1, 0, 1)), 0.0);
  LogCapture log;
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_P1X"), PropertyValueDouble, QVariant(3.0));
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Quad_P0Y"), PropertyValueDouble, QVariant(3.0));
  page_->ModifyQuadPoints(node, Vec3(1, 0, 0), {}, {}, {}, {}, true, true, true, ModelAdapter::Only);
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_TRUE(log.waitFor(QStringLiteral("singular transform")));
  log.settle();
  EXPECT_EQ(log.count(QStringLiteral("singular transform")), 1);
}

TEST_F(VenueFaultTest, EditOfASurfaceNoLongerOnThePageRecordsAndTellsNothing) {
  auto node = AddDefault();
  auto entity = Quad(node);
  page_->RemoveNodeFromScene(node, false, true, true, ModelAdapter::Only);
  ASSERT_FALSE(PairingOf(node));
  const std::size_t pairings = spl_->pairings().size();
  page_->ModifyQuadPoints(node, Vec3(1, 0, 0), {}, {}, {}, {}, true, true, true, ModelAdapter::Only);
  page_->ModifyQuadRotation(node, 0.4, true, true);
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_EQ(spl_->pairings().size(), pairings);
  // The SPL adapter ignores changes of nodes that are not in the venue.
  spl_->VenueChanged(VenueChangeType::Changed, node);
  EXPECT_EQ(spl_->pairings().size(), pairings);
}

}  // namespace
}  // namespace vornsys::testing
