/*
 * Checks the speaker-column entity. A BeamSpeakerEntity is built from a per-face corner callback
 * that outlines one module. The tests follow that outline as it becomes edged quads, stacked
 * module geometry, a local box and a world box, and a placement composed as translation, then
 * rotation about Z, then pitch about Y. Other cases check when writes mark the entity dirty, which
 * colours the body vertices carry, how picking walks the faces, and the two beams with their
 * logged errors. Geometry reads and picks come after setDirty(false); a pick made before it finds
 * nothing.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/HitPoint.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::view {
namespace {

using math::Mat4;
using math::Vec3;

// A column module 0.2 m wide and deep and 0.5 m high, hanging below its origin, as six
// faces; the top face flags all its edges.
Vec3 ModuleCorner(int face, int corner, bool& edge) {
  // Corners 0 to 3 form the bottom at z = -0.5 and corners 4 to 7 the top at z = 0, so the module
  // hangs below its origin.
  static const Vec3 box[8] = {{-0.1, -0.1, -0.5}, {0.1, -0.1, -0.5}, {0.1, 0.1, -0.5}, {-0.1, 0.1, -0.5},
                              {-0.1, -0.1, 0.0},  {0.1, -0.1, 0.0},  {0.1, 0.1, 0.0},  {-0.1, 0.1, 0.0}};
  // Face 0 is the bottom, face 1 the top ({4,5,6,7}) and faces 2 to 5 the sides; each face lists
  // its four corner indices in order.
  static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  // Only the top face flags its corners, and it flags every one of them, so each edge of face 1 is
  // marked.
  edge = face == 1;
  return box[faces[face][corner]];
}

// Gives one module and one beam, with no rotation or pitch, at the origin. The name "Array 1"
// reappears in the beam-count log message checked below.
std::shared_ptr<BeamSpeakerEntity> Column(int modules = 1, int beams = 1, double rotation = 0, double pitch = 0,
                                          Vec3 centre = {}) {
  return std::make_shared<BeamSpeakerEntity>("Array 1", centre, rotation, pitch, 6, ModuleCorner, modules, beams);
}

void ExpectNear(const Mat4& actual, const Mat4& expected) {
  // Compares all 16 elements with a 1e-12 tolerance, because composed rotations do not match bit
  // for bit.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "element " << i;
}

TEST(SpeakerEntityTest, FacesKeepCornersEdgeFlagsAndTheirBox) {
  // Face 1, corner 2 maps to box[6] = (0.1, 0.1, 0). The quads' box is the union of all 24
  // corners.
  const SpeakerEntity::EdgedQuads quads(6, ModuleCorner);
  ASSERT_EQ(quads.quads.size(), 6u);
  EXPECT_EQ(quads.quads[1].corners[2], Vec3(0.1, 0.1, 0.0));
  EXPECT_TRUE(quads.quads[1].edges[3]);
  EXPECT_FALSE(quads.quads[0].edges[0]);
  EXPECT_EQ(quads.bounds, math::BBox({-0.1, -0.1, -0.5}, {0.1, 0.1, 0.0}));

  // The empty callback throws only when it is called. A count of 1 calls it and throws
  // bad_function_call; a count of 0 never calls it and gives no quads.
  EXPECT_THROW(SpeakerEntity::EdgedQuads(1, SpeakerEntity::CornerFunction()), std::bad_function_call);
  EXPECT_TRUE(SpeakerEntity::EdgedQuads(0, SpeakerEntity::CornerFunction()).quads.empty());
}

TEST(SpeakerEntityTest, NewEntityAtRestIsOpaqueDirtyAndUnplaced) {
  auto speaker = Column();
  // A default placement gives the identity transform. The new entity starts dirty, so its first
  // use builds it.
  EXPECT_EQ(speaker->transform().Elements(), Mat4().Elements());
  EXPECT_TRUE(speaker->dirty());
  EXPECT_FALSE(speaker->transparent());
  EXPECT_EQ(speaker->numModules(), 1);
  EXPECT_EQ(speaker->numBeams(), 1);
  EXPECT_TRUE(speaker->comments().empty());
}

TEST(SpeakerEntityTest, PlacementDoesNotDependOnTheOrderOfAngles) {
  const struct {
    double rotation, pitch;
    Vec3 centre;
  } cases[] = {{0.4, -0.3, {0, 0, 0}}, {-2.0, 0.7, {3, -1, 4}}, {3.0, 0.25, {-5, 2, 0.5}}};
  for (const auto& c : cases) {
    // Expected placement: the pitch is applied in the body frame first, then the rotation about Z,
    // then the move to the centre. The order of the setter calls must not matter.
    const Mat4 expected = Mat4::Translation(c.centre) * Mat4::RotationZ(c.rotation) * Mat4::RotationY(c.pitch);
    auto pitchFirst = Column(1, 1, 0, 0, c.centre);
    pitchFirst->setPitch(c.pitch);
    pitchFirst->setRotation(c.rotation);
    auto rotationFirst = Column(1, 1, 0, 0, c.centre);
    rotationFirst->setRotation(c.rotation);
    rotationFirst->setPitch(c.pitch);
    ExpectNear(pitchFirst->transform(), expected);
    ExpectNear(rotationFirst->transform(), expected);
    ExpectNear(Column(1, 1, c.rotation, c.pitch, c.centre)->transform(), expected);
    EXPECT_EQ(pitchFirst->rotation(), c.rotation);
    EXPECT_EQ(pitchFirst->pitch(), c.pitch);
  }
}

TEST(SpeakerEntityTest, TranslationMovesAlongWorldAxesWhateverTheOrientation) {
  auto speaker = Column(1, 1, 1.0, 0.5, {1, 2, 3});
  speaker->translateCenterPt({0, 0, 2});
  // The translation is added to the centre in world axes, so (1,2,3) + (0,0,2) = (1,2,5) while the
  // rotation and pitch stay as they were.
  ExpectNear(speaker->transform(), Mat4::Translation({1, 2, 5}) * Mat4::RotationZ(1.0) * Mat4::RotationY(0.5));
  EXPECT_EQ(speaker->centerPt(), Vec3(1, 2, 5));
}

TEST(SpeakerEntityTest, UnchangedPlacementLeavesACleanEntityClean) {
  auto speaker = Column(1, 1, 0.5, 0.2, {1, 0, 0});
  speaker->setDirty(false);
  const Mat4 before = speaker->transform();
  speaker->translateCenterPt({0, 0, 0});
  speaker->setRotation(0.5);
  // 0.2 + 1e-17 rounds back to 0.2 in double, because half an ulp of 0.2 is about 1.4e-17. All
  // three writes are therefore equal values and must leave the entity clean.
  speaker->setPitch(0.2 + 1e-17);
  EXPECT_FALSE(speaker->dirty());
  EXPECT_EQ(speaker->transform().Elements(), before.Elements());
}

TEST(SpeakerEntityTest, ModulesStackDownwardsOneModuleHeightApart) {
  // Counts from 1 to 3 are drawn as given; any other count (0, 4, -1) is drawn as 3 modules.
  const struct { int count, drawn; } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {4, 3}, {-1, 3}};
  for (const auto& c : cases) {
    auto speaker = Column(c.count);
    speaker->setDirty(false);
    ASSERT_EQ(speaker->geometries().size(), std::size_t(c.drawn)) << c.count;
    // Each module adds 0.5 m below the one above it; for example, 3 modules reach down to z =
    // -1.5.
    EXPECT_EQ(speaker->localBox(), math::BBox({-0.1, -0.1, -0.5 * c.drawn}, {0.1, 0.1, 0.0}));
    auto last = std::dynamic_pointer_cast<opengl::GeometryGL>(speaker->geometries().back());
    ASSERT_TRUE(last);
    // Each of the 6 faces is drawn as two triangles, which gives 6 vertices per face and 36 per
    // module.
    EXPECT_EQ(last->vertexCount(), 6 * 6) << "six one-sided faces";
    // The bottom face of the lowest module.
    EXPECT_NEAR(last->vertices()[2], -0.5 * c.drawn, 1e-6);
  }
  auto speaker = Column(1);
  speaker->setDirty(false);
  // Writing the same module count still marks the entity dirty, unlike the colour setters.
  speaker->setNumModules(1);
  EXPECT_TRUE(speaker->dirty()) << "the count marks dirty also when unchanged";
}

TEST(SpeakerEntityTest, ModuleWithoutFacesHasNoExtent) {
  // With zero faces the empty callback is never called, and the union of no corners is a default,
  // empty BBox.
  auto speaker = std::make_shared<BeamSpeakerEntity>("Empty", Vec3(), 0, 0, 0, SpeakerEntity::CornerFunction(), 2, 1);
  speaker->setDirty(false);
  EXPECT_TRUE(speaker->localBox().IsEmpty());
  EXPECT_EQ(speaker->localBox(), math::BBox());
}

// Each vertex holds red at float 6 and alpha at float 9. Selection picks the colour, and
// transparency halves the alpha to 0.5.
TEST(SpeakerEntityTest, BodyColourFollowsSelectionAndTransparency) {
  auto speaker = Column();
  speaker->setSelectedColor(QColor("#242424"));
  speaker->setUnselectedColor(QColor("#777777"));
  const struct {
    bool selected, transparent;
    QColor colour;
    double alpha;
  } cases[] = {{false, false, QColor("#777777"), 1.0},
               {true, false, QColor("#242424"), 1.0},
               {true, true, QColor("#242424"), 0.5}};
  for (const auto& c : cases) {
    speaker->setSelected(c.selected);
    speaker->setTransparent(c.transparent);
    speaker->setDirty(false);
    auto body = std::dynamic_pointer_cast<opengl::GeometryGL>(speaker->geometries().front());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->transparent(), c.transparent);
    const auto& v = body->vertices();
    for (std::size_t i = 0; i < v.size(); i += opengl::GeometryGL::kFloatsPerVertex) {
      ASSERT_NEAR(v[i + 6], c.colour.redF(), 1e-6);
      ASSERT_NEAR(v[i + 9], c.alpha, 1e-4);
    }
  }
}

TEST(SpeakerEntityTest, ColourWritesMarkDirtyOnlyOnChange) {
  auto speaker = Column();
  speaker->setUnselectedColor(QColor("#777777"));
  speaker->setDirty(false);
  // The colour setters mark the entity dirty only when the value changes. Setting selectedColor
  // through setProperty takes the same path and does mark it dirty.
  speaker->setUnselectedColor(QColor("#777777"));
  EXPECT_FALSE(speaker->dirty());
  speaker->setProperty("selectedColor", QColor("#F8F8F8"));
  EXPECT_TRUE(speaker->dirty());
}

TEST(SpeakerEntityTest, PickReportsTheFirstFaceInOrderNotTheNearest) {
  // Centred at z = 10, the column spans z 9.5 to 10. From z = 20 the top face is 10 away and the
  // bottom face 10.5 away.
  auto speaker = Column(1, 1, 0, 0, {0, 0, 10});
  EXPECT_EQ(speaker->HitTest(math::Ray({0, 0, 20}, {0, 0, -1}), speaker, 50), nullptr)
      << "nothing is picked before the first build";
  speaker->setDirty(false);
  // From above the top face is nearer, but the bottom face comes first.
  auto hit = speaker->HitTest(math::Ray({0.05, 0, 20}, {0, 0, -1}), speaker, 50);
  ASSERT_NE(hit, nullptr);
  // t = 10.5 is the bottom face, face 0, because the faces are tried in list order and the first
  // hit wins.
  EXPECT_NEAR(hit->t, 10.5, 1e-9);
  EXPECT_EQ(hit->detail, AdornerDetail::Body);
  // At x = 0.5 the ray passes outside the column, which is only ±0.1 wide.
  EXPECT_EQ(speaker->HitTest(math::Ray({0.5, 0, 20}, {0, 0, -1}), speaker, 50), nullptr);
  // Pitched by a quarter turn the column lies along -x: the pick follows the placement.
  const math::Ray beside({-0.3, 0, 20}, {0, 0, -1});
  EXPECT_EQ(speaker->HitTest(beside, speaker, 50), nullptr);
  // RotationY by pi/2 takes (0, 0, -0.5) to (-0.5, 0, 0), so the ray at x = -0.3 now passes
  // through the body.
  speaker->setPitch(1.5707963267948966);
  speaker->setDirty(false);
  EXPECT_NE(speaker->HitTest(beside, speaker, 50), nullptr);
}

TEST(SpeakerEntityTest, WorldBoxFollowsThePlacement) {
  // Two modules span z -1 to 0 in the body. A quarter turn about Z keeps x and y within ±0.1, and
  // the centre (1,1,1) shifts this to x 0.9..1.1 and z 0..1.
  auto speaker = Column(2, 1, 1.5707963267948966, 0, {1, 1, 1});
  speaker->setDirty(false);
  const math::BBox box = speaker->boundingBox();
  EXPECT_NEAR(box.min.x, 0.9, 1e-12);
  EXPECT_NEAR(box.max.y, 1.1, 1e-12);
  EXPECT_NEAR(box.min.z, 0.0, 1e-12);
  EXPECT_NEAR(box.max.z, 1.0, 1e-12);
}

TEST(BeamSpeakerEntityTest, OnlyTwoBeamsExist) {
  auto speaker = Column();
  // Both beams exist whatever the count in use; beam(1) is present with one beam in use.
  ASSERT_NE(speaker->beam(1), nullptr) << "both beams exist with one in use";
  EXPECT_NE(speaker->beam(0), speaker->beam(1));
  testing::LogCollector log;
  // Indices -1 and 2 each throw out_of_range with this message, and each logs one error line that
  // includes the message and its source location.
  for (int index : {-1, 2}) {
    try {
      speaker->beam(index);
      ADD_FAILURE() << index;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Invalid beam index");
    }
  }
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("(E): Exception Invalid beam index occurred @ "
                          "'../../src/views/Render/BeamSpeakerEntity::beam() Line 44'"),
            std::string::npos)
      << lines[0];
}

TEST(BeamSpeakerEntityTest, DamagedBeamCountIsShownAsTwoAndLoggedOnce) {
  testing::LogCollector log;
  // A stored count of 3 is reported as 2 and logged once. The later writes of 5 and 4 also read
  // back as 2 and add no line.
  auto damaged = Column(1, 3);
  EXPECT_EQ(damaged->numBeams(), 2);
  damaged->setNumBeams(5);
  damaged->setProperty("numBeams", 4);
  EXPECT_EQ(damaged->numBeams(), 2);
  // Whatever walks the beams in use stays within the two that exist.
  for (int i = 0; i < damaged->numBeams(); ++i) EXPECT_NO_THROW(damaged->beam(i));
  auto healthy = Column(1, 2);
  // Going from 2 beams to 1 is accepted and logs nothing, so the flush holds only the damaged
  // column's line.
  healthy->setNumBeams(1);
  EXPECT_EQ(healthy->numBeams(), 1);
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(E): Beam count 3 of Array 1 is more than 2; showing 2 beams"), std::string::npos)
      << lines[0];
}

TEST(BeamSpeakerEntityTest, BeamsStoreWithoutAskingForARedraw) {
  auto speaker = Column();
  speaker->setDirty(false);
  Beam* beam = speaker->beam(0);
  // These are a new beam's defaults: not automatic, evenness on, SymmetricGainDelay, and both
  // distances at 1.0.
  EXPECT_FALSE(beam->automatic());
  EXPECT_TRUE(beam->evenness());
  EXPECT_EQ(beam->algorithm(), Beam::SymmetricGainDelay);
  EXPECT_EQ(beam->topRearDistance(), 1.0);
  EXPECT_EQ(beam->bottomFrontDistance(), 1.0);
  beam->setSteering(0.2);
  beam->setAlgorithm(Beam::AsymmetricSpiral);
  beam->setProperty("topRearAngle", 0.3);
  beam->setBottomBoundingArea({1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 1, 0});
  // Beam writes, whether through setters or setProperty, leave the owning speaker clean. Beam 1
  // keeps its own steering of 0.
  EXPECT_FALSE(speaker->dirty());
  EXPECT_EQ(beam->steering(), 0.2);
  EXPECT_EQ(beam->topRearAngle(), 0.3);
  Vec3 p1, p2, p3, p4, p5;
  beam->bottomBoundingArea(p1, p2, p3, p4, p5);
  EXPECT_EQ(p5, Vec3(5, 1, 0));
  EXPECT_EQ(speaker->beam(1)->steering(), 0.0) << "the beams are independent";
}

}  // namespace
}  // namespace vornsys::view
