/*
 * Tests the adorner of a speaker column in plan and side viewports: where it places each beam's
 * end points, centre points and steering point, which handles it makes, what each picking ray
 * returns, focus rings, and the outline of spiral beams. The fixture builds both viewports and a
 * default column; Adorner wraps the column for one of the views with fixed colours, and
 * RebuildGeometry must run before handles, points or picks are read. PickAt and DetailAt cast rays
 * through side-view world points, turning a miss into None.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"

namespace vornsys::view {
namespace {

using namespace testing;

// Used to build steering and beam angles in radians.
constexpr double kPi = 3.141592653589793;
const QColor kFrame(0, 0, 0), kOther(170, 170, 170);

// Compares componentwise, so a failure reports which axis is off.
void ExpectPoint(const Vec3& actual, const Vec3& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A side view of a 1 m column at the origin: the beams' end points lie in the plane
// y = 0, drawn 1000 m toward the camera (1100 m for the beam being edited).
class BeamSpeakerAdornerEntityTest : public ::testing::Test {
 protected:
  // The side flag chooses the viewport and is passed twice to the constructor; kOther is set so
  // tests can match the colour of beams that are not edited.
  std::shared_ptr<BeamSpeakerAdornerEntity> Adorner(bool sideView = true) {
    auto adorner =
        std::make_shared<BeamSpeakerAdornerEntity>(sideView ? *side : *plan, column, sideView, sideView, kViewOffset);
    adorner->SetColor(kFrame);
    adorner->otherBeamColor = kOther;
    adorner->setBoundingQuadColor(QColor(181, 181, 181));
    return adorner;
  }
  // The ray runs through the world point (x, 0, z) in the side view; 50.0 is the same pick
  // argument every test passes.
  std::shared_ptr<HitPoint> PickAt(const std::shared_ptr<BeamSpeakerAdornerEntity>& adorner, double x, double z) {
    return adorner->HitTest(RayThrough(*side, {x, 0, z}), adorner, 50.0);
  }
  // Turns a miss into AdornerDetail::None, so an expected miss reads like any other detail.
  AdornerDetail DetailAt(const std::shared_ptr<BeamSpeakerAdornerEntity>& adorner, double x, double z) {
    auto hit = PickAt(adorner, x, z);
    return hit ? hit->detail : AdornerDetail::None;
  }

  // Each test gets fresh viewports and a fresh one-beam column, so changes to beams do not leak
  // between tests.
  std::unique_ptr<Viewport> plan = MakeViewport(false);
  std::unique_ptr<Viewport> side = MakeViewport(true);
  std::shared_ptr<BeamSpeakerEntity> column = Column();
};

// In the plan view there are no handles and a single geometry; a ray at x = 0.25 hits the column's
// body and returns the column as entity, while x = 0.6 lies outside the frame and hits nothing.
TEST_F(BeamSpeakerAdornerEntityTest, InThePlanViewItIsTheSelectionFrame) {
  auto adorner = Adorner(false);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->handles().empty());
  EXPECT_EQ(adorner->geometries().size(), 1u);
  EXPECT_EQ(adorner->name(), "SpeakerAdornerEntity<Array 1>");
  auto hit = adorner->HitTest(RayThrough(*plan, {0.25, 0, 0}), adorner, 50.0);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->entity, column);
  EXPECT_EQ(hit->detail, AdornerDetail::Body);
  EXPECT_EQ(adorner->HitTest(RayThrough(*plan, {0.6, 0, 0}), adorner, 50.0), nullptr);
}

// The edited beam's points are drawn at y = -1100, 10 % nearer than the centres at -1000, and its
// handles nearer still at -2200. Handle radius 1.2 * 6 / 50 is 0.144 m; topRearPt(2) is zero
// because the column has no third beam.
TEST_F(BeamSpeakerAdornerEntityTest, EditedBeamGetsEndPointsHandlesAndASteeringAxis) {
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  // Default beam: both end points 1 m straight ahead of the top and the bottom.
  ExpectPoint(adorner->topRearPt(0), {1, -1100, 1});
  ExpectPoint(adorner->bottomFrontPt(0), {1, -1100, 0});
  ExpectPoint(adorner->topCenterPt(), {0, -1000, 1});
  ExpectPoint(adorner->bottomCenterPt(), {0, -1000, 0});
  ExpectPoint(adorner->steeringPt(0), {1, -1100, 0.5});  // crosses the end-point line
  ExpectPoint(adorner->topRearPt(2), {0, 0, 0});

  ASSERT_EQ(adorner->handles().size(), 2u);
  EXPECT_EQ(adorner->handles()[0].detail, AdornerDetail::Beam1TopRear);
  EXPECT_EQ(adorner->handles()[1].detail, AdornerDetail::Beam1BottomFront);
  ExpectPoint(adorner->handles()[0].centre, {1, -2200, 1});
  EXPECT_NEAR(adorner->handles()[0].radius, 1.2 * 6 / 50.0, 1e-12);  // 7.2 pixels

  // At (1.1, 1.0) the top handle is picked before the line through it; at (0.6, 0.75) nothing lies
  // between the top line and the steering axis, and (0.25, 0.75) is inside the column frame.
  EXPECT_EQ(DetailAt(adorner, 1.1, 1.0), AdornerDetail::Beam1TopRear);
  EXPECT_EQ(DetailAt(adorner, 1.0, 0.05), AdornerDetail::Beam1BottomFront);
  EXPECT_EQ(DetailAt(adorner, 0.6, 1.0), AdornerDetail::Beam1Line);   // top line
  EXPECT_EQ(DetailAt(adorner, 0.6, 0.52), AdornerDetail::Beam1Line);  // steering axis
  EXPECT_EQ(DetailAt(adorner, 0.6, 0.75), AdornerDetail::None);
  EXPECT_EQ(DetailAt(adorner, 0.25, 0.75), AdornerDetail::Body);  // inside the frame
  // A line hit names the adorner itself, unlike the plan-view body hit, which names the column.
  EXPECT_EQ(PickAt(adorner, 0.6, 1.0)->entity, adorner);
}

TEST_F(BeamSpeakerAdornerEntityTest, ASteeringAxisThatMissesTheBeamByAMetreIsNotDrawn) {
  Beam& beam = *column->beam(0);
  beam.setTopRearDistance(3);
  beam.setBottomFrontDistance(3);
  beam.setSteering(kPi / 3);
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  ExpectPoint(adorner->steeringPt(0), {0, 0, 0});
  EXPECT_EQ(DetailAt(adorner, 0.5, 0.5 + 0.5 * std::sqrt(3.0)), AdornerDetail::None);

  beam.setSteering(0.2);  // now it crosses
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_NE(adorner->steeringPt(0), Vec3());
}

// Without a top distance the top point and steering point stay zero, only the bottom-front handle
// remains, and the top line at (0.6, 1.0) is no longer picked.
TEST_F(BeamSpeakerAdornerEntityTest, NoTopRearDistanceMeansNoTopPointLineHandleOrAxis) {
  column->beam(0)->setTopRearDistance(0);
  column->beam(0)->setAutomatic(true);
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  ExpectPoint(adorner->topRearPt(0), {0, 0, 0});
  ExpectPoint(adorner->steeringPt(0), {0, 0, 0});
  ASSERT_EQ(adorner->handles().size(), 1u);
  EXPECT_EQ(adorner->handles()[0].detail, AdornerDetail::Beam1BottomFront);
  EXPECT_EQ(DetailAt(adorner, 0.6, 1.0), AdornerDetail::None);
}

// Locking removes the handles while the beam lines stay pickable; hiding brings the handles back
// but no ray picks anything, line or handle.
TEST_F(BeamSpeakerAdornerEntityTest, LockedArraysKeepTheirLinesAndHiddenOnesArePickedNowhere) {
  column->setLocked(true);
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->handles().empty());
  EXPECT_EQ(DetailAt(adorner, 1.0, 1.0), AdornerDetail::Beam1Line);

  column->setLocked(false);
  column->setVisible(false);
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_FALSE(adorner->handles().empty());
  EXPECT_EQ(DetailAt(adorner, 1.0, 1.0), AdornerDetail::None);
  EXPECT_EQ(DetailAt(adorner, 0.6, 1.0), AdornerDetail::None);
}

// Beam 0 rises from the bottom, beam 1 falls from the top; their lines cross at
// (0.5, 0.5), outside the frame. Spiral beams draw no steering axis.
TEST_F(BeamSpeakerAdornerEntityTest, WhereTwoBeamsCrossTheOneNotBeingEditedIsPicked) {
  // Replaces the fixture's column before Adorner is called, so the adorner wraps the two-beam
  // column.
  column = Column(2);
  for (int i = 0; i < 2; ++i) {
    Beam& beam = *column->beam(i);
    beam.setAlgorithm(Beam::AsymmetricSpiral);
    beam.setTopRearDistance(3);
    beam.setBottomFrontDistance(3);
  }
  column->beam(0)->setBottomFrontAngle(kPi / 4);
  column->beam(1)->setTopRearAngle(-kPi / 4);
  auto adorner = Adorner();

  column->selectedBeam = 0;
  ASSERT_TRUE(adorner->RebuildGeometry());
  // Where both lines cross, the beam not being edited is picked: Beam2Line while beam 0 is edited,
  // Beam1Line after switching to beam 1.
  EXPECT_EQ(DetailAt(adorner, 0.5, 0.5), AdornerDetail::Beam2Line);
  EXPECT_NEAR(adorner->topRearPt(0).y, -1100, 1e-9);  // edited: 10 % nearer
  EXPECT_NEAR(adorner->topRearPt(1).y, -1000, 1e-9);
  ASSERT_EQ(adorner->handles().size(), 2u);
  EXPECT_EQ(adorner->handles()[0].detail, AdornerDetail::Beam1TopRear);

  column->selectedBeam = 1;
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(DetailAt(adorner, 0.5, 0.5), AdornerDetail::Beam1Line);
  ASSERT_EQ(adorner->handles().size(), 2u);
  EXPECT_EQ(adorner->handles()[0].detail, AdornerDetail::Beam2TopRear);
  EXPECT_EQ(adorner->handles()[1].detail, AdornerDetail::Beam2BottomFront);
}

// Highlighting Beam_BottomFrontAngle2 adds one two-sided ring of 16 quads, 16 * 12 = 192 vertices,
// to the beam geometry while beam 1 is edited; with beam 0 edited, beam 1 has no handles, so
// clearing the highlight changes nothing.
TEST_F(BeamSpeakerAdornerEntityTest, FocusRingsTheHandleOfItsFieldOnlyOnTheEditedBeam) {
  column = Column(2);
  auto adorner = Adorner();
  // Rebuilds first, so each call counts the vertices of the current highlight and edited beam.
  const auto beamVertices = [&] {
    EXPECT_TRUE(adorner->RebuildGeometry());
    return GL(adorner->geometries()[1])->vertexCount();
  };
  column->selectedBeam = 1;
  const int plain = beamVertices();
  adorner->setHighlight(PropertyFieldId::Beam_BottomFrontAngle2);
  EXPECT_TRUE(adorner->PointIsHighlighted(BeamSpeakerAdornerEntity::Beam2BottomFront));
  EXPECT_FALSE(adorner->PointIsHighlighted(BeamSpeakerAdornerEntity::Beam2TopRear));
  EXPECT_EQ(beamVertices(), plain + 16 * 12);  // one two-sided ring of 16 quads

  column->selectedBeam = 0;  // beam 1 has no handles now
  const int edited0 = beamVertices();
  adorner->setHighlight(PropertyFieldId::None);
  EXPECT_EQ(beamVertices(), edited0);
}

// Index 1 names no beam of a one-beam column, so no beam is edited: no handles, points at the
// unedited depth -1000, and every vertex of the opaque beam geometry in kOther.
TEST_F(BeamSpeakerAdornerEntityTest, WithNoBeamEditedTheBeamIsPlainAndHasNoHandles) {
  column->selectedBeam = 1;  // while there is one beam only
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_TRUE(adorner->handles().empty());
  ExpectPoint(adorner->topRearPt(0), {1, -1000, 1});
  const auto& beam = *GL(adorner->geometries()[1]);
  ASSERT_GT(beam.vertexCount(), 0);
  EXPECT_FALSE(beam.transparent());
  for (int k = 0; k < beam.vertexCount(); ++k) {
    // The colour floats start 6 floats into each vertex, after position and normal.
    const float* colour = beam.vertices().data() + k * opengl::GeometryGL::kFloatsPerVertex + 6;
    EXPECT_FLOAT_EQ(colour[0], static_cast<float>(kOther.redF()));
  }
}

// The area outline is appended as a third geometry only when the five bounding points differ; five
// screen-space lines give 5 * 6 vertices, and its first vertex lies 2 m below the column's base at
// z = 0.
TEST_F(BeamSpeakerAdornerEntityTest, SpiralBeamsOutlineTheirAreaAfterTheBeamGeometry) {
  Beam& beam = *column->beam(0);
  beam.setAlgorithm(Beam::AsymmetricSpiral);
  auto adorner = Adorner();
  ASSERT_TRUE(adorner->RebuildGeometry());
  EXPECT_EQ(adorner->geometries().size(), 2u);  // all five points equal: no outline

  beam.setBottomBoundingArea({1, -2, 0}, {6, -2, 0}, {6, -1, 0}, {3, -0.5, 0}, {1, -0.5, 0});
  ASSERT_TRUE(adorner->RebuildGeometry());
  ASSERT_EQ(adorner->geometries().size(), 3u);
  const auto& area = *GL(adorner->geometries()[2]);
  EXPECT_EQ(area.vertexCount(), 5 * 6);  // five screen-space lines
  EXPECT_EQ(area.mode(), opengl::GeometryGL::kLines);
  EXPECT_NEAR(VertexAt(area, 0).z, -2.0, 1e-6);  // below the bottom of the column
}

}  // namespace
}  // namespace vornsys::view
