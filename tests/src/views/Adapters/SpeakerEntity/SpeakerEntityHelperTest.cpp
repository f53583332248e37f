// Array entities from real array nodes of the generated archive.
#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/beam/BeamConstraintsSpiral.h"
#include "acoustics/beam/BeamSteer.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Render/Beam.h"
#include "src/views/Render/BeamSpeakerEntity.h"

namespace vornsys::testing {
namespace {

// Radians in one degree, for the steering angle set below.
constexpr double kDegree = 3.141592653589793 / 180.0;

// Builds a column of the catalogue's `model` modules with `beams` beams. A count of 0 modules
// gives an array with no drawing, as the null-entity test needs.
std::shared_ptr<BeamSpeakerClusterNode> MakeArray(const char* model, int modules, unsigned beams) {
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->setName("Array");
  for (int i = 0; i < modules; ++i) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker(model));
  // Each call adds one beam.
  for (int guard = 0; guard < 4 && array->numBeams() < beams; ++guard) array->setNumBeams(beams);
  return array;
}

// Returns null both when the helper makes no entity and when it makes one that is not a
// BeamSpeakerEntity.
std::shared_ptr<view::BeamSpeakerEntity> Build(Node::Ptr const& node) {
  return std::dynamic_pointer_cast<view::BeamSpeakerEntity>(SpeakerEntityHelper::CreateSpeakerEntityFromNode(node));
}

TEST(SpeakerEntityHelper, EntityCarriesTheArraysDrawingModulesAndBeamValues) {
  auto array = MakeArray("LN24VT", 3, 2);
  ASSERT_EQ(array->children().size(), 3u);
  array->setSteering(0, 5 * kDegree);
  array->setGain(1, -3.0);
  array->setAlgorithm(1, acoustics::BeamSteer::BeamAlgorithm(3));
  array->setDelay(2.5);
  auto entity = Build(array);
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->numModules(), 3);
  EXPECT_EQ(entity->numBeams(), 2);
  EXPECT_EQ(entity->delay(), 2.5);
  EXPECT_EQ(entity->beam(0)->steering(), array->steering(0));
  EXPECT_EQ(entity->beam(1)->gain(), -3.0);
  EXPECT_EQ(entity->beam(1)->algorithm(), view::Beam::AsymmetricSpiral);
  // Beam 0 keeps its default algorithm, which the entity shows as SymmetricGainDelay.
  EXPECT_EQ(entity->beam(0)->algorithm(), view::Beam::SymmetricGainDelay);
  // A later change of the node reaches the entity and marks it for redrawing.
  entity->setDirty(false);
  array->setGain(1, -6.0);
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  EXPECT_EQ(entity->beam(1)->gain(), -6.0);
  EXPECT_TRUE(entity->dirty());

  // The drawing is the first module's faces, one edged quad each.
  auto module = std::dynamic_pointer_cast<LoudspeakerNode>(array->children().front());
  EXPECT_FALSE(module->getDXFFaces().empty());

  // The spiral beam's bottom area is the constraints' own answer for its top aim.
  auto spiral = std::dynamic_pointer_cast<const acoustics::BeamConstraintsSpiral>(array->constBeamConstraints(1));
  ASSERT_TRUE(spiral);
  math::Vec3 expected[5], shown[5];
  spiral->getPointsFromTopValues(math::Angle(array->topRearAngle(1)), array->topRearDistance(1), expected[0],
                                 expected[1], expected[2], expected[3], expected[4]);
  entity->beam(1)->bottomBoundingArea(shown[0], shown[1], shown[2], shown[3], shown[4]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shown[i], expected[i]) << i;
  // A beam of another algorithm keeps the area it had.
  entity->beam(0)->bottomBoundingArea(shown[0], shown[1], shown[2], shown[3], shown[4]);
  EXPECT_EQ(shown[2], math::Vec3(0, 0, 0));
}

// A null node, a quad surface and an array with no modules all lack a module drawing, and each
// gets no entity.
TEST(SpeakerEntityHelper, NodesWithoutAModuleDrawingGetNoEntity) {
  EXPECT_FALSE(Build(nullptr));
  EXPECT_FALSE(Build(Node::Create<QuadNode>("Q", math::Vec3(0, 1, 0), math::Vec3(1, 1, 0), math::Vec3(1, -1, 0),
                                            math::Vec3(0, -1, 0), QColor(1, 2, 3), 1.2, 0.0)));
  EXPECT_FALSE(Build(MakeArray("LN24VT", 0, 1)));
}

// The catalogue's three-beam variant builds without throwing, and its entity is capped at two
// beams.
TEST(SpeakerEntityHelper, AnArchiveAllowingThreeBeamsStillGetsItsEntity) {
  auto array = MakeArray("LN24VT3", 1, 3);
  ASSERT_EQ(array->children().size(), 1u) << "the three-beam variant is in the catalogue";
  ASSERT_EQ(array->numBeams(), 3u);
  std::shared_ptr<view::BeamSpeakerEntity> entity;
  EXPECT_NO_THROW(entity = Build(array));
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->numBeams(), 2) << "the entity shows the two beams it can hold";
}

// The false flag gives the first pair of colours and true gives the other. The entity is marked
// dirty only when a colour actually differs.
TEST(SpeakerEntityHelper, ThemeColoursMarkDirtyOnlyWhenTheyChange) {
  auto entity = Build(MakeArray("LN24VT", 1, 1));
  ASSERT_TRUE(entity);
  SpeakerEntityHelper::RefreshEntityTheme(entity, false);
  EXPECT_EQ(entity->selectedColor(), QColor("#F8F8F8"));
  EXPECT_EQ(entity->unselectedColor(), QColor("#777777"));
  entity->setDirty(false);
  SpeakerEntityHelper::RefreshEntityTheme(entity, false);
  EXPECT_FALSE(entity->dirty()) << "the same colours again change nothing";
  SpeakerEntityHelper::RefreshEntityTheme(entity, true);
  EXPECT_EQ(entity->selectedColor(), QColor("#242424"));
  EXPECT_TRUE(entity->dirty());
}

}  // namespace
}  // namespace vornsys::testing
