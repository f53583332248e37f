/*
 * Tests FieldPoints equality, self-comparison, assignment and concurrent cross-assignment, then
 * Surfaces removal and ray tests. Each FieldPoints carries a time stamp that copies keep. With
 * equal stamps, equality looks only at the count and the end points; with different stamps it
 * compares every point's position. Ids and the cluster filter never count. The local Wall blocks
 * every ray that crosses the plane x = position strictly before maxDistance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/Surfaces.h"

using namespace vornsys::acoustics;
using vornsys::math::Ray;
using vornsys::math::Vec3;

namespace {

std::vector<FieldPoint> Line(int n, double offsetOfMiddle = 0.0) {
  std::vector<FieldPoint> points;
  for (int i = 0; i < n; ++i) {
    // Only inner points get the offset, so lines with different offsets share both ends. Ids start
    // at 100, so the third point has id 102.
    const double middle = (i > 0 && i < n - 1) ? offsetOfMiddle : 0.0;
    points.push_back({double(i), 1.0 + middle, 2.0, std::uint64_t(100 + i)});
  }
  return points;
}

// A plane x = position that blocks rays crossing it before maxDistance.
class Wall : public ISurface {
 public:
  explicit Wall(double position) : position_(position) {}
  bool hitTest(const Ray& ray, double maxDistance) const override {
    if (ray.direction.x == 0.0) return false;
    // t is measured in lengths of the direction vector, and the strict < makes a hit at exactly
    // maxDistance not block.
    const double t = (position_ - ray.origin.x) / ray.direction.x;
    return t > 0.0 && t < maxDistance;
  }

 private:
  double position_;
};

}  // namespace

TEST(FieldPointsTest, EqualityLooksAtEndsAndStampsBeforeEveryPoint) {
  FieldPoints a;
  a.setPoints(Line(5));
  FieldPoints sameStamp(a);  // copies carry the stamp
  sameStamp.setPoints(Line(5, 0.5));
  EXPECT_TRUE(a == sameStamp) << "same stamp and same ends: middle points aren't compared";

  // The sleep lets the clock move on, so the new object's stamp differs; the ASSERT checks that it
  // did.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  FieldPoints later;
  ASSERT_NE(later.getTimeStamp(), a.getTimeStamp());
  later.setPoints(Line(5, 0.5));
  EXPECT_FALSE(a == later) << "different stamps: every point is compared";
  later.setPoints(Line(5));
  auto withOtherIds = Line(5);
  for (auto& p : withOtherIds) p.id += 7;
  // Only this last setPoints counts: the ids differ by 7 from those of a, and positions match.
  later.setPoints(withOtherIds);
  later.setClusterFilter(42);
  EXPECT_TRUE(a == later) << "ids and cluster filter take no part";

  FieldPoints empty1, empty2, shorter;
  shorter.setPoints(Line(4));
  EXPECT_TRUE(empty1 == empty2);
  EXPECT_FALSE(empty1 == a);
  EXPECT_FALSE(a == shorter);
  auto movedEnd = Line(5);
  // The last point is moved 1 mm in z; with the same stamp the changed end alone makes the two
  // unequal.
  movedEnd.back().z += 1e-3;
  FieldPoints endMoved(a);
  endMoved.setPoints(movedEnd);
  EXPECT_FALSE(a == endMoved);
}

TEST(FieldPointsTest, ComparingWithItselfThrowsAndAssigningToItselfKeepsThePoints) {
  FieldPoints a;
  a.setPoints(Line(3));
  // The void cast only discards the result; the comparison itself must throw.
  EXPECT_THROW((void)(a == a), std::invalid_argument);
  FieldPoints& alias = a;
  // Self-assignment must keep the three points.
  a = alias;
  EXPECT_EQ(a.getNumPoints(), 3u);
}

TEST(FieldPointsTest, AssignmentCopiesStampPointsAndFilter) {
  FieldPoints source;
  source.setPoints(Line(3));
  source.setClusterFilter(9);
  FieldPointsData target;
  // Assigning a FieldPoints to a FieldPointsData copies stamp, points and filter, and leaves the
  // data set null.
  target = source;
  EXPECT_EQ(target.getTimeStamp(), source.getTimeStamp());
  EXPECT_EQ(target.getNumPoints(), 3u);
  EXPECT_EQ(target.getPoint(2).id, 102u);
  EXPECT_EQ(target.getClusterFilter(), 9u);
  EXPECT_TRUE(target.acceptsCluster(9));
  EXPECT_FALSE(target.acceptsCluster(8));
  EXPECT_EQ(target.getDataSet(), nullptr);
  FieldPoints all;
  // With no filter set, any cluster is accepted.
  EXPECT_TRUE(all.acceptsCluster(12345));
}

TEST(FieldPointsTest, ConcurrentCrossAssignmentDoesNotDeadlock) {
  FieldPoints a, b;
  a.setPoints(Line(50));
  b.setPoints(Line(60));
  std::thread t1([&] {
    // The two threads copy in opposite directions at once; the test passes only if both loops
    // finish and the joins return.
    for (int i = 0; i < 2000; ++i) a = b;
  });
  std::thread t2([&] {
    for (int i = 0; i < 2000; ++i) b = a;
  });
  t1.join();
  t2.join();
  // Whichever assignment ran last copied the other object, so both counts match.
  EXPECT_EQ(a.getNumPoints(), b.getNumPoints());
}

TEST(SurfacesTest, RemovalMatchesLiveAndExpiredEntries) {
  Surfaces surfaces;
  auto wall = std::make_shared<Wall>(1.0);
  auto other = std::make_shared<Wall>(5.0);
  surfaces.addSurface(wall);
  surfaces.addSurface(wall);
  surfaces.addSurface(other);
  {
    auto gone = std::make_shared<Wall>(2.0);
    surfaces.addSurface(gone);
  }
  EXPECT_EQ(surfaces.size(), 4u);
  // An empty weak_ptr counts as expired and removes every expired entry; here only the one for
  // gone goes, 4 to 3.
  surfaces.removeSurface(std::weak_ptr<ISurface>());  // expired: every expired entry
  EXPECT_EQ(surfaces.size(), 3u);
  // Both entries for wall go, leaving only other: 3 to 1.
  surfaces.removeSurface(wall);
  EXPECT_EQ(surfaces.size(), 1u);
}

TEST(SurfacesTest, RayTestIsStrictAndSkipsExpiredSurfaces) {
  Surfaces surfaces;
  const Ray ray(Vec3(0, 0, 0), Vec3(1, 0, 0));
  EXPECT_FALSE(surfaces.rayHitsAny(ray, 10.0));
  {
    auto expired = std::make_shared<Wall>(1.0);
    surfaces.addSurface(expired);
  }
  // The expired surface is skipped, so nothing blocks the ray.
  EXPECT_FALSE(surfaces.rayHitsAny(ray, 10.0));
  auto wall = std::make_shared<Wall>(3.0);
  surfaces.addSurface(wall);
  EXPECT_TRUE(surfaces.rayHitsAny(ray, 3.5));
  // The wall is at t 3, which is not below maxDistance 3.
  EXPECT_FALSE(surfaces.rayHitsAny(ray, 3.0)) << "a hit at exactly maxDistance doesn't block";
  surfaces.clearAll();
  EXPECT_FALSE(surfaces.rayHitsAny(ray, 3.5));
}
