// Every edit the array panel routes, over a real array of the generated archive: what
// node, entity and panel hold afterwards, the undo entry it records, and that undo and
// redo put the whole array back exactly.
#include <functional>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamConstraintsSpiral.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"

namespace vornsys::testing {
namespace {

using Check = std::function<void(ArrayPtr const&, view::BeamSpeakerEntity&)>;
using Prepare = std::function<void(ArrayPtr const&)>;
using Value = std::function<QVariant(ArrayPtr const&)>;

// One routed edit and what must follow it. The prepare step runs before the stack is cleared, so
// the entries it makes are not counted. The value is computed from the array after prepare. The
// check runs once after the edit and again after redo. A row with zero entries skips check, undo
// and redo and only requires the state to be unchanged.
struct Row {
  const char* label;
  Prepare prepare;
  const char* field;
  Value value;
  Check check;
  // Filled in with QString::arg, so "Modify %1 gain" on an array named Main L expects "Modify Main
  // L gain".
  const char* undoText;  // %1: the array's name
  // Expected number of undo entries after the edit: 1 for a change, 0 for an edit that must leave
  // everything as it was.
  int entries;
};

// Wraps a constant as a Value that ignores the array. The lambda captures v by value, so it still
// holds the value after Fixed returns.
Value Fixed(QVariant v) {
  return [v](ArrayPtr const&) { return v; };
}

TEST_F(SpeakerFixture, EveryRoutedEditRecordsOneEntryAndUndoesExactly) {
  // Shared between the prepare and the check of the "gain above the maximum" row. Both capture it
  // by reference, and prepare runs before the edit, so the check sees the limit computed for that
  // very array.
  double maximum = 0.0;
  // Read once from the constraints class. The steering row asserts it is 20 degrees, so a typed 30
  // degrees must land on 20.
  const double steerLimit = acoustics::BeamConstraints::steerMaximum().Radians();
  const Prepare none = [](ArrayPtr const&) {};
  // Prepare step for the rows where a locked array must refuse an edit with no entry, and for the
  // unlock row.
  auto lock = [this](ArrayPtr const& a) { page_->SetBool(a, PropertyFieldId::Entity_Lock, true, false); };
  // Returns a Prepare that switches beam 1 to the given shape before the edit, so one typed value
  // can be tried against each algorithm's constraints.
  auto algorithm = [this](int shape) {
    return [this, shape](ArrayPtr const& a) {
      page_->SetBeamAlgorithm(a, PropertyFieldId::Beam_Manual1, view::Beam::Algorithm(shape), nullptr, false);
    };
  };
  // Evaluated after prepare, so it types 7 degrees above whatever top angle that algorithm left.
  // For example, a top at 10 degrees is typed as 17 degrees.
  auto raiseTop = [](ArrayPtr const& a) { return QVariant(a->topRearAngle(0) + 7 * kDegree); };
  const std::vector<Row> rows = {
      {"name", none, "Entity_Name", Fixed(QString("Main L")),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->name(), "Main L");
         EXPECT_EQ(e.name(), "Main L");
       },
       "Modify %1 name", 1},
      {"unchanged name",
       none,
       "Entity_Name",
       [](ArrayPtr const& a) { return QVariant(QString::fromStdString(a->name())); },
       {},
       "",
       0},
      {"comments", none, "Beam_Comments", Fixed(QString("Balcony fill")),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->userNote(), "Balcony fill");
         EXPECT_EQ(e.comments(), "Balcony fill");
         EXPECT_EQ(Panel("Beam_Comments").toString(), "Balcony fill");
       },
       "Modify %1 name", 1},
      {"unchanged comments", none, "Beam_Comments", Fixed(QString()), {}, "", 0},
      {"mute", none, "Entity_Mute", Fixed(true),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_TRUE(a->muted());
         EXPECT_TRUE(e.muted());
       },
       "Modify %1 mute", 1},
      {"hide", none, "Entity_Visibility", Fixed(false),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_FALSE(a->visible());
         EXPECT_FALSE(e.visible());
       },
       "Modify %1 visible", 1},
      {"delay", none, "Cluster_Delay", Fixed(12.5),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_DOUBLE_EQ(a->delay(), 12.5);
         EXPECT_DOUBLE_EQ(e.delay(), 12.5);
       },
       "Modify %1 delay", 1},
      {"gain", none, "Cluster_Gain", Fixed(-4.0),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_DOUBLE_EQ(a->clusterGain(), -4.0);
         EXPECT_DOUBLE_EQ(e.gain(), -4.0);
         EXPECT_NEAR(Panel("Cluster_Gain").toDouble(), -4.0, 1e-6);
       },
       "Modify %1 gain", 1},
      {"gain above the maximum", [&maximum](ArrayPtr const& a) { maximum = a->clusterGain() + a->maxHeadroom(); },
       "Cluster_Gain", Fixed(70.0),
       [this, &maximum](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         // Gain plus headroom lies below 70, so the typed 70 dB must be clamped down to exactly
         // that maximum.
         EXPECT_LT(maximum, 70.0);
         EXPECT_DOUBLE_EQ(a->clusterGain(), maximum);
         EXPECT_DOUBLE_EQ(e.gain(), maximum);
         EXPECT_NEAR(Panel("Cluster_Gain").toDouble(), maximum, 1e-6);
       },
       "Modify %1 gain", 1},
      {"equal gain", none, "Cluster_Gain", [](ArrayPtr const& a) { return QVariant(a->clusterGain()); }, {}, "", 0},
      {"yaw", none, "Beam_YawPosition", Fixed(45 * kDegree),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(a->zRotation(), 45 * kDegree, 1e-12);
         EXPECT_NEAR(e.rotation(), 45 * kDegree, 1e-12);
       },
       "Modify %1 yaw", 1},
      {"pitch, shown negated", none, "Beam_PitchPosition", Fixed(5 * kDegree),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(a->pitch(), -5 * kDegree, 1e-12);
         EXPECT_NEAR(e.pitch(), -5 * kDegree, 1e-12);
         EXPECT_NEAR(Panel("Beam_PitchPosition").toDouble(), 5 * kDegree, 1e-6);
       },
       "Modify %1 pitch", 1},
      {"steering 30 degrees", none, "Beam_SteeringAngle1", Fixed(30 * kDegree),
       [this, steerLimit](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(steerLimit, 20 * kDegree, 1e-12);
         EXPECT_NEAR(a->steering(0), 20 * kDegree, 1e-9);
         EXPECT_NEAR(e.beam(0)->steering(), 20 * kDegree, 1e-9);
         EXPECT_NEAR(Panel("Beam_SteeringAngle1").toDouble(), 20 * kDegree, 1e-6);
       },
       "Modify %1 steering", 1},
      {"spreading above the one-module limit", none, "Beam_SpreadingAngle1", Fixed(50 * kDegree),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(a->spreading(0), 30 * kDegree, 1e-9);
         EXPECT_NEAR(e.beam(0)->spreading(), 30 * kDegree, 1e-9);
       },
       "Modify %1 spreading", 1},
      {"beam gain", none, "Beam_MainGain1", Fixed(-3.0),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_DOUBLE_EQ(a->gain(0), -3.0);
         EXPECT_DOUBLE_EQ(e.beam(0)->gain(), -3.0);
         EXPECT_NEAR(Panel("Beam_MainGain1").toDouble(), -3.0, 1e-6);
       },
       "Modify %1 gain", 1},
      {"dual beams", none, "Beam_Beams", Fixed(QString("Dual (Dante)")),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->numBeams(), 2u);
         EXPECT_EQ(e.numBeams(), 2);
         EXPECT_EQ(a->algorithm(1), 1);
         EXPECT_EQ(Panel("Beam_Beams").toString(), "Dual (Dante)");
         EXPECT_EQ(e.selectedBeam, 0u);
       },
       "Modify %1 beam count", 1},
      {"unknown beam count", none, "Beam_Beams", Fixed(QString("Triple")), {}, "", 0},
      {"flat floor", none, "Beam_Manual1", Fixed(QString("Flat Floor")),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->algorithm(0), 2);
         EXPECT_EQ(e.beam(0)->algorithm(), view::Beam::AsymmetricDelay);
         EXPECT_EQ(Panel("Beam_Manual1").toString(), "Flat Floor");
       },
       "Modify %1 algorithm", 1},
      {"distance above 1000 m", none, "Beam_TopRearDistance1", Fixed(2000.0),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_DOUBLE_EQ(a->topRearDistance(0), 1000.0);
         EXPECT_DOUBLE_EQ(e.beam(0)->topRearDistance(), 1000.0);
         EXPECT_NEAR(Panel("Beam_TopRearDistance1").toDouble(), 1000.0, 1e-6);
       },
       "Modify %1 beam shape", 1},
      {"a 20 m distance stays a distance", none, "Beam_BottomFrontDistance1", Fixed(20.0),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(a->bottomFrontDistance(0), 20.0, 1e-9);
         EXPECT_NEAR(e.beam(0)->bottomFrontDistance(), 20.0, 1e-9);
         // The bottom aim stays an angle below vertical in either direction: 20 m is kept as a
         // distance and not turned into a straight-down aim.
         EXPECT_LT(std::fabs(a->bottomFrontAngle(0)), kPi / 2);
       },
       "Modify %1 beam shape", 1},
      {"x from the panel", none, "Beam_PosX", Fixed(12.0),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_NEAR(a->transform().TransformPoint(Vec3()).x, 12.0, 1e-12);
         // Only x was typed; y stays at the 5 the row's array was added with.
         EXPECT_NEAR(a->transform().TransformPoint(Vec3()).y, 5.0, 1e-12);
         EXPECT_NEAR(e.transform().TransformPoint(Vec3()).x, 12.0, 1e-12);
       },
       "Move %1", 1},
      {"three modules keep their top", none, "Beam_Modules", Fixed(QString("3")),
       [this](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->children().size(), 3u);
         EXPECT_EQ(e.numModules(), 3);
         EXPECT_EQ(Panel("Beam_Modules").toString(), "3");
         // The reference point stays at z 0 while modules are added. The bottom is then 0.492 -
         // 2.952 = -2.46 m.
         EXPECT_NEAR(a->transform().TransformPoint(Vec3()).z, 0.0, 1e-12);
         // The column's bottom: half a module above the reference point, three below it.
         EXPECT_NEAR(Panel("Beam_BottomPosition").toDouble(), 0.984 / 2 - 3 * 0.984, 1e-3);
       },
       "Modify %1 module count", 1},
      {"bottom at 1 m with one module", none, "Beam_BottomPosition", Fixed(1.0),
       [](ArrayPtr const& a, view::BeamSpeakerEntity&) {
         // With one module the column spans half a module either side of the reference point. A
         // bottom at 1 m therefore puts the reference point at 1 + 0.492 = 1.492 m.
         EXPECT_NEAR(a->transform().TransformPoint(Vec3()).z, 1.0 + 0.984 / 2, 1e-3);
       },
       "Move %1", 1},
      {"gain of a locked array", lock, "Cluster_Gain", Fixed(-4.0), {}, "", 0},
      {"shape of a locked array", lock, "Beam_TopRearDistance1", Fixed(30.0), {}, "", 0},
      {"unlock", lock, "Entity_Lock", Fixed(false),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_FALSE(a->locked());
         EXPECT_FALSE(e.locked());
       },
       "Modify %1 lock", 1},
      // A second beam removed and brought back keeps its gain.
      {"two beams to one, beam 2 at +3 dB",
       [this](ArrayPtr const& a) {
         // Builds a second beam with its own algorithm and +3 dB of gain. Undo of the drop to one
         // beam must bring all of it back, and ExpectSameState compares the whole array.
         page_->ModifyBeamCount(a, 2, nullptr, acoustics::BeamSteer::BeamAlgorithm(0), false);
         page_->SetBeamAlgorithm(a, PropertyFieldId::Beam_Manual2, view::Beam::AsymmetricSpiral, nullptr, false);
         page_->SetBeamDoubleValue(a, PropertyFieldId::Beam_MainGain2, 3.0, false);
       },
       "Beam_Beams", Fixed(QString("Single")),
       [](ArrayPtr const& a, view::BeamSpeakerEntity& e) {
         EXPECT_EQ(a->numBeams(), 1u);
         EXPECT_EQ(e.numBeams(), 1);
       },
       "Modify %1 beam count", 1},
      {"three modules to one, gains and shapes back on undo",
       [this](ArrayPtr const& a) {
         // Three modules with a changed beam gain and aim, so undoing the cut to one module must
         // restore gains and shapes as well as the count.
         page_->ModifyModuleCount(a, 3, nullptr, false);
         page_->SetBeamDoubleValue(a, PropertyFieldId::Beam_MainGain1, 3.0, false);
         page_->ModifyAngleDistance(a, 0, 9 * kDegree, 3.0, 0, 0, false, true);
       },
       "Beam_Modules", Fixed(QString("1")),
       [](ArrayPtr const& a, view::BeamSpeakerEntity&) { EXPECT_EQ(a->children().size(), 1u); },
       "Modify %1 module count", 1},
      // The constraints of each algorithm answer a new top angle in their own way; undo
      // finds every aim where it was.
      {"steer/spread top angle", algorithm(0), "Beam_TopRearAngle1", raiseTop, {}, "Modify %1 beam shape", 1},
      {"flat floor top angle", algorithm(1), "Beam_TopRearAngle1", raiseTop, {}, "Modify %1 beam shape", 1},
      {"raked floor top angle", algorithm(2), "Beam_TopRearAngle1", raiseTop, {}, "Modify %1 beam shape", 1},
      {"same top angle",
       none,
       "Beam_TopRearAngle1",
       [](ArrayPtr const& a) { return QVariant(a->topRearAngle(0)); },
       {},
       "",
       0},
  };

  // Each row gets a fresh array at (10, 5, 0), selected so the panel shows it. The venue is
  // emptied at the end of the row, so no row sees another's state.
  for (Row const& row : rows) {
    SCOPED_TRACE(row.label);
    ArrayPtr array = AddArray(Vec3(10, 5, 0));
    ASSERT_TRUE(array);
    auto entity = Entity(array);
    ASSERT_TRUE(entity);
    Select({array});
    // Prepare runs before the stack is cleared, so only the row's own edit is counted.
    row.prepare(array);
    Stack()->clear();
    // Snapshot taken after prepare: undo must return to the prepared state, not to the freshly
    // added array.
    const ArrayState before = ArrayState::Of(*array);
    const QString name = QString::fromStdString(array->name());
    // The value is computed here, after prepare, so rows such as "equal gain" type exactly what
    // the array now holds.
    Edit(array, row.field, row.value(array));
    EXPECT_EQ(Stack()->count(), row.entries);
    if (row.entries == 0) {
      // A refused or unchanged edit must leave node and state exactly as before, not merely record
      // no entry.
      ExpectSameState(ArrayState::Of(*array), before, "unchanged");
    } else {
      EXPECT_EQ(TopText(), QString(row.undoText).arg(name));
      if (row.check) row.check(array, *entity);
      // Captured before undo so that redo can be compared against the edited state.
      const ArrayState after = ArrayState::Of(*array);
      Stack()->undo();
      ExpectSameState(ArrayState::Of(*array), before, "after undo");
      ExpectEntityShowsNode(*array, *entity, "after undo");
      Stack()->redo();
      ExpectSameState(ArrayState::Of(*array), after, "after redo");
      ExpectEntityShowsNode(*array, *entity, "after redo");
      // The check runs again after redo, so it must hold for the redone state as well as the first
      // edit.
      if (row.check) row.check(array, *entity);
    }
    // Cleaned and cleared before the next row adds its own array.
    page_->Clean(true);
    ClearVenue();
  }
}

// On a raked-floor beam only aims inside the floor's region can be reached: a typed
// bottom/front angle outside it lands on the region's nearest point, as the beam's own
// constraints answer it; node, entity and panel agree, one entry is recorded, and undo
// brings the aim back.
TEST_F(SpeakerFixture, ARakedFloorBottomAimOutsideItsRegionLandsOnTheNearestValidAim) {
  // Two modules, so the raked-floor constraints apply to a real column.
  ArrayPtr array = AddArray(Vec3(0, 0, 4), 2);
  ASSERT_TRUE(array);
  Select({array});
  // Switches beam 1 to the raked-floor shape before its constraints are fetched, so the cast below
  // finds the spiral constraints.
  page_->SetBeamAlgorithm(array, PropertyFieldId::Beam_Manual1, view::Beam::AsymmetricSpiral, nullptr, false);
  auto spiral = std::dynamic_pointer_cast<const acoustics::BeamConstraintsSpiral>(array->constBeamConstraints(0));
  ASSERT_TRUE(spiral);
  // The sweep covers the constraints' own bottom-angle range.
  const double low = spiral->getMinBottomAngle().Radians(), high = spiral->getMaxBottomAngle().Radians();
  int outside = 0;
  // Nine typed angles, from low to high inclusive, each a step of (high - low) / 8 apart.
  for (int k = 0; k <= 8; ++k) {
    const double typed = low + (high - low) * k / 8.0;
    SCOPED_TRACE(typed);
    Stack()->clear();
    // The distance is kept as it stands. Only the angle is typed, so the expected aim starts as
    // (typed, current distance).
    const double angleBefore = array->bottomFrontAngle(0), distance = array->bottomFrontDistance(0);
    math::Angle expectedAngle(typed);
    double expectedDistance = distance;
    // When that aim lies outside the region, the test takes closestValidPoint to move both values
    // to the nearest point, which the edit must match.
    if (!spiral->isValid(expectedAngle, expectedDistance)) {
      ++outside;
      spiral->closestValidPoint(expectedAngle, expectedDistance);
    }
    Edit(array, QStringLiteral("Beam_BottomFrontAngle1"), QVariant(typed));
    // Whatever was typed, the aim that results must lie inside the region.
    EXPECT_TRUE(spiral->isValid(math::Angle(array->bottomFrontAngle(0)), array->bottomFrontDistance(0)));
    EXPECT_NEAR(array->bottomFrontAngle(0), expectedAngle.Radians(), 1e-9);
    EXPECT_NEAR(array->bottomFrontDistance(0), expectedDistance, 1e-9);
    EXPECT_NEAR(Entity(array)->beam(0)->bottomFrontAngle(), array->bottomFrontAngle(0), 1e-12);
    EXPECT_NEAR(Entity(array)->beam(0)->bottomFrontDistance(), array->bottomFrontDistance(0), 1e-12);
    EXPECT_NEAR(Panel("Beam_BottomFrontAngle1").toDouble(), array->bottomFrontAngle(0), 1e-9);
    // An edit that lands on the aim already held records nothing. Otherwise exactly one entry must
    // appear, and undo must restore both angle and distance.
    if (Stack()->count() == 1) {
      Stack()->undo();
      EXPECT_NEAR(array->bottomFrontAngle(0), angleBefore, 1e-9);
      EXPECT_NEAR(array->bottomFrontDistance(0), distance, 1e-9);
      // Redo puts the edited aim back, so the next step starts from it. The next iteration reads
      // angleBefore and the distance from the array at that point.
      Stack()->redo();
    } else {
      EXPECT_EQ(Stack()->count(), 0) << "at most one entry";
    }
  }
  // Guards the sweep itself: if no typed angle fell outside the region, the clamping path was
  // never exercised.
  EXPECT_GT(outside, 0) << "no typed aim lay outside the region; the sweep tests nothing";
}

}  // namespace
}  // namespace vornsys::testing
