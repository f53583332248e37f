// Set Max Gain over a selection, and the SPL plane through an array for given scene boxes.
#include <cmath>

#include "src/data/QuadNode.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys::testing {
namespace {

// The highest gain the array can take: its gain plus its remaining headroom. The tests read it
// once from the first array and check the others' headroom against that same value.
double Maximum(ArrayPtr const& a) { return a->clusterGain() + a->maxHeadroom(); }

TEST_F(SpeakerFixture, MaxGainRaisesEverySelectedArrayByTheLeastHeadroomInOneStep) {
  // AddArray leaves gains unchanged, so the three SetSpeakerGain calls below give headrooms of 6,
  // 3 and 9 from the shared maximum.
  ArrayPtr a = AddArray(Vec3(0, 0, 0)), b = AddArray(Vec3(5, 0, 0)), c = AddArray(Vec3(10, 0, 0));
  ASSERT_TRUE(a && b && c);
  const double top = Maximum(a);
  page_->SetSpeakerGain(a, top - 6, false);
  page_->SetSpeakerGain(b, top - 3, false);
  page_->SetSpeakerGain(c, top - 9, false);
  ASSERT_NEAR(a->maxHeadroom(), 6.0, 1e-9);
  ASSERT_NEAR(b->maxHeadroom(), 3.0, 1e-9);
  ASSERT_NEAR(c->maxHeadroom(), 9.0, 1e-9);
  Select({a, b, c});
  Stack()->clear();
  // The least headroom is 3 (b), so each array rises by 3: a from top-6 to top-3, b to top, c from
  // top-9 to top-6. All three changes share one undo entry, which the undo and redo below check
  // together.
  page_->SetMaxGainOnSelected();
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(TopText(), "Set speakers to max gain");
  EXPECT_NEAR(a->clusterGain(), top - 3, 1e-9);
  EXPECT_NEAR(b->clusterGain(), top, 1e-9);
  EXPECT_NEAR(c->clusterGain(), top - 6, 1e-9);
  EXPECT_NEAR(Entity(b)->gain(), top, 1e-9);
  Stack()->undo();
  EXPECT_NEAR(a->clusterGain(), top - 6, 1e-9);
  EXPECT_NEAR(b->clusterGain(), top - 3, 1e-9);
  EXPECT_NEAR(c->clusterGain(), top - 9, 1e-9);
  Stack()->redo();
  EXPECT_NEAR(c->clusterGain(), top - 6, 1e-9);
}

TEST_F(SpeakerFixture, MaxGainCountsALockedArraysHeadroomAndLeavesItsGain) {
  ArrayPtr a = AddArray(Vec3(0, 0, 0)), locked = AddArray(Vec3(5, 0, 0));
  ASSERT_TRUE(a && locked);
  const double top = Maximum(a);
  page_->SetSpeakerGain(a, top - 6, false);
  page_->SetSpeakerGain(locked, top - 2, false);
  Select({a, locked});
  // Locked after selecting and without an undo entry, so the Stack()->clear() below leaves nothing
  // behind. Its headroom of 2 still sets the step: a goes from top-6 to top-4.
  page_->SetBool(locked, PropertyFieldId::Entity_Lock, true, false);
  Stack()->clear();
  page_->SetMaxGainOnSelected();
  EXPECT_NEAR(a->clusterGain(), top - 4, 1e-9);
  EXPECT_NEAR(locked->clusterGain(), top - 2, 1e-9);
  EXPECT_EQ(Stack()->count(), 1);
}

TEST_F(SpeakerFixture, MaxGainOnOneArrayIsOneGainEntry) {
  ArrayPtr a = AddArray();
  ASSERT_TRUE(a);
  const double top = Maximum(a);
  page_->SetSpeakerGain(a, top - 5, false);
  Select({a});
  Stack()->clear();
  page_->SetMaxGainOnSelected();
  ASSERT_EQ(Stack()->count(), 1);
  // With one array the entry carries the single-gain text rather than the selection's "Set
  // speakers to max gain".
  EXPECT_EQ(TopText(), QString("Modify %1 gain").arg(QString::fromStdString(a->name())));
  EXPECT_NEAR(a->clusterGain(), top, 1e-9);
}

TEST_F(SpeakerFixture, MaxGainWithoutHeadroomLeavesStackRedoAndModifiedFlagAlone) {
  ArrayPtr a = AddArray(Vec3(0, 0, 0)), b = AddArray(Vec3(5, 0, 0));
  ASSERT_TRUE(a && b);
  const double top = Maximum(a);
  page_->SetSpeakerGain(b, top, false);
  Select({a, b});
  Stack()->clear();
  // Recorded, then undone, so a redo entry stays pending on a clean stack. The next line puts a at
  // its maximum with no entry, leaving both arrays at zero headroom.
  page_->SetSpeakerGain(a, top, true);
  Stack()->undo();
  Stack()->setClean();
  page_->SetSpeakerGain(a, top, false);  // at its maximum too, without an entry
  ASSERT_TRUE(Stack()->canRedo());
  ASSERT_FALSE(ProjectDefinition::instance()->fileModified());
  const int count = Stack()->count(), index = Stack()->index();
  // With no headroom nothing may be pushed: a QUndoStack push would drop the pending redo entry
  // and mark the stack and file modified.
  page_->SetMaxGainOnSelected();
  EXPECT_EQ(Stack()->count(), count);
  EXPECT_EQ(Stack()->index(), index);
  EXPECT_TRUE(Stack()->canRedo());
  EXPECT_TRUE(Stack()->isClean());
  EXPECT_FALSE(ProjectDefinition::instance()->fileModified());
}

TEST_F(SpeakerFixture, MaxGainWithoutAnArraySelectedDoesNothing) {
  // No array is selected, since SetUp cleared the page.
  Stack()->clear();
  page_->SetMaxGainOnSelected();
  EXPECT_EQ(Stack()->count(), 0);
}

// --- the SPL plane through an array ---

class SpeakerPlane : public SpeakerFixture {
 protected:
  // A flat surface over [x0, x1] x [y0, y1] at height z, whose listener plane lies on it.
  void Surface(double x0, double y0, double x1, double y1, double z) {
    auto quad = Node::Create<QuadNode>("S", Vec3(x0, y1, z), Vec3(x1, y1, z), Vec3(x1, y0, z), Vec3(x0, y0, z),
                                       QColor(90, 90, 90), 0.0, 0.0);
    page_->AddNode(quad, false, true, false, ModelAdapter::Only);
  }

  // The scene box the tests are written against.
  void ExpectBox(Vec3 min, Vec3 max) {
    const math::BBox box = page_->GetEntitiesBoundingBox(false);
    // Compared exactly: the boxes come only from whole-number surface corners.
    ASSERT_TRUE(box.min == min && box.max == max)
        << "scene box (" << box.min.x << "," << box.min.y << "," << box.min.z << ")-(" << box.max.x << ","
        << box.max.y << "," << box.max.z << ")";
  }

  // An array not shown on the page, so it leaves the scene box alone.
  ArrayPtr Array(Vec3 at, double yaw) {
    // Goes through OffVenueArray so TearDown takes its cluster out of the engine.
    ArrayPtr node = OffVenueArray();
    if (!node) return nullptr;
    node->setTransform(math::Mat4::Translation(at));
    node->setZRotation(yaw);
    return node;
  }

  void ExpectPlane(ArrayPtr const& array, std::array<Vec3, 4> const& expected) {
    Vec3 p[4];
    // The four corners come back in order: far bottom, far top, near top, near bottom.
    page_->GetMedialPlane(array, p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(p[i].x, expected[i].x, 1e-9) << "p" << i + 1;
      EXPECT_NEAR(p[i].y, expected[i].y, 1e-9) << "p" << i + 1;
      EXPECT_NEAR(p[i].z, expected[i].z, 1e-9) << "p" << i + 1;
    }
  }
};

TEST_F(SpeakerPlane, ThePlaneSpansTheSceneAlongTheFacingAxisUpToThreeMetresAboveIt) {
  Surface(-20, -10, 40, 10, 0);
  Surface(0, -1, 1, 1, 2);
  ExpectBox(Vec3(-20, -10, 0), Vec3(40, 10, 2));
  // The plane lies along x through y = 0, from the box's x extent (40 to -20) and from z 0 to 5,
  // three metres above the box top of 2.
  const std::array<Vec3, 4> across = {Vec3(40, 0, 0), Vec3(40, 0, 5), Vec3(-20, 0, 5), Vec3(-20, 0, 0)};
  // With no array the plane is the one for an array at the origin facing yaw 0.
  ExpectPlane(nullptr, across);
  ExpectPlane(Array(Vec3(), 0.0), across);
  // Facing +y from (5, 0, 3): x = 5, from y = 10 (far) to y = -10; heights from the box.
  ExpectPlane(Array(Vec3(5, 0, 3), kPi / 2), {Vec3(5, 10, 0), Vec3(5, 10, 5), Vec3(5, -10, 5), Vec3(5, -10, 0)});
}

TEST_F(SpeakerPlane, ANarrowSceneWidensByTheShortfallAtEachEnd) {
  Surface(0, -10, 6, 10, 0);
  Surface(1, -1, 2, 1, 2);
  ExpectBox(Vec3(0, -10, 0), Vec3(6, 10, 2));
  // 6 m wide: each end moves out by 9 m, so the plane is 24 m wide.
  ExpectPlane(nullptr, {Vec3(15, 0, 0), Vec3(15, 0, 5), Vec3(-9, 0, 5), Vec3(-9, 0, 0)});
}

TEST_F(SpeakerPlane, ALowSceneRaisesOnlyTheTopEdgeToFiveMetres) {
  Surface(-20, -10, 40, 10, 0);
  Surface(0, -1, 1, 1, 1);
  ExpectBox(Vec3(-20, -10, 0), Vec3(40, 10, 1));
  // Three metres above this box top would be 4. The top edge still sits at 5, while the bottom
  // edge and the 60 m span are unchanged.
  ExpectPlane(nullptr, {Vec3(40, 0, 0), Vec3(40, 0, 5), Vec3(-20, 0, 5), Vec3(-20, 0, 0)});
}

TEST_F(SpeakerPlane, AnEmptySceneIsLoggedAndLeftAsItIs) {
  LogCapture log;
  // No surfaces give an empty box: the corners keep x and y at 0, and only the top edge rises to
  // 3.
  ExpectPlane(nullptr, {Vec3(0, 0, 0), Vec3(0, 0, 3), Vec3(0, 0, 3), Vec3(0, 0, 0)});
  EXPECT_TRUE(log.waitFor("Width or height too small in EnsureMinimumSplBox"));
}

}  // namespace
}  // namespace vornsys::testing
