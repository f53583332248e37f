// Surface rules, shape properties and rotation of the VENUE page, as tables of
// (surface, edit) -> world corners and undo entries, with the node and its view entity
// checked against each other after every step.
#include <cmath>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys::testing {
namespace {

using Field = PropertyFieldId::FieldId;

// The default metric surface, 15 m deep and 10 m wide, front edge across the origin.
const Corners kDefault = {Vec3(0, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)};

// Drives the page's property handling directly, with no panel in between. Each field name goes
// through onSelectedPropertyChanged, and the node's world corners, the undo stack and the view
// entity are then compared against a table.
class VenueRulesTest : public VenueFixture {
 protected:
  // Unit settings belong to the application-wide AppSettings instance, so a case that switches to
  // imperial would otherwise leave later tests building imperial defaults.
  void TearDown() override {
    AppSettings::Instance()->GetUnitSettings()->setMeasurementUnits(UnitSettings::Metric);
    VenueFixture::TearDown();
  }

  // Sends the value as the panel would commit a numeric field for this node's id. The field name
  // alone decides which edit the page makes.
  void Edit(std::shared_ptr<QuadNode> const& node, QString const& field, double value) {
    page_->onSelectedPropertyChanged(node->GetId(), field, PropertyValueDouble, QVariant(value));
  }
};

// Imperial corners are feet converted at 0.3048 m each: a depth of 50 ft gives 15.24 m, and a half
// width of 17.5 ft gives 5.334 m.
TEST_F(VenueRulesTest, DefaultSurfaceInMetricAndImperialUnits) {
  struct Case {
    UnitSettings::MeasurementType units;
    Corners corners;
  };
  const Case cases[] = {
      {UnitSettings::Metric, kDefault},
      {UnitSettings::Imperial,
       {Vec3(0, 5.334, 0), Vec3(15.24, 5.334, 0), Vec3(15.24, -5.334, 0), Vec3(0, -5.334, 0)}},
  };
  // Units are set before GetDefaultNode because the default's size follows them. Neither node is
  // added to the page, so both are named "Surface 1".
  for (Case const& c : cases) {
    AppSettings::Instance()->GetUnitSettings()->setMeasurementUnits(c.units);
    auto node = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
    ASSERT_TRUE(node);
    // The corners are compared as the node itself reports them, with no transform applied.
    ExpectCorners(node->points(), c.corners);
    EXPECT_TRUE(node->transparent());
    EXPECT_EQ(node->color(), QColor(QStringLiteral("#ff8632")));
    EXPECT_DOUBLE_EQ(node->listenerHeight(), ProjectDefinition::instance()->projectSettings()->earHeight());
    EXPECT_DOUBLE_EQ(node->rotationZ(), 0.0);
    EXPECT_EQ(node->name(), "Surface 1");
  }
}

// Corner moves on the default surface: the rules keep edges together, re-centre the
// pivot, stop crossing edges at zero width and refuse what breaks a limit.
TEST_F(VenueRulesTest, PointRulesOnTheDefaultSurface) {
  // translation moves the whole surface and d1 moves P1. symmetric mirrors P1's y change onto P4.
  // entries is the expected number of undo entries, where 0 means the edit was refused.
  struct Case {
    const char* what;
    Vec3 translation, d1;
    bool symmetric;
    Corners world;
    int entries;
  };
  // Worked limits: P1 at +20 x is clamped to the back edge at x = 15, giving zero depth. A move of
  // +990 x would put the back edge at 1005, past the world box. A P1 y of 300.02 against P4 at -5
  // gives a 305.02 m front edge.
  const Case cases[] = {
      {"P1 +2 x: front edge moves, back stays",
       {},
       {2, 0, 0},
       false,
       {Vec3(2, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(2, -5, 0)},
       1},
      {"P1 +1 z: front edge rises, back stays",
       {},
       {0, 0, 1},
       false,
       {Vec3(0, 5, 1), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 1)},
       1},
      {"P1 -3 y alone", {}, {0, -3, 0}, false, {Vec3(0, 2, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)}, 1},
      {"P1 -3 y mirrored", {}, {0, -3, 0}, true, {Vec3(0, 2, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -2, 0)}, 1},
      {"P1 -12 y stops at P4",
       {},
       {0, -12, 0},
       false,
       {Vec3(0, -5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)},
       1},
      {"P1 -12 y mirrored meets at 0",
       {},
       {0, -12, 0},
       true,
       {Vec3(0, 0, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, 0, 0)},
       1},
      {"P1 +20 x stops at the back",
       {},
       {20, 0, 0},
       false,
       {Vec3(15, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(15, -5, 0)},
       1},
      {"whole move", {3, -4, 2}, {}, true, {Vec3(3, 1, 2), Vec3(18, 1, 2), Vec3(18, -9, 2), Vec3(3, -9, 2)}, 1},
      {"move past the world box refused", {990, 0, 0}, {}, true, kDefault, 0},
      {"P1 widened past 300 m refused", {}, {0, 295.02, 0}, false, kDefault, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty stack and page, so the count covers this edit alone and the
    // new surface is again "Surface 1".
    Stack()->clear();
    page_->Clean(true);
    auto node = AddDefault();
    page_->ModifyQuadPoints(node, c.translation, c.d1, {}, {}, {}, true, true, c.symmetric, ModelAdapter::Only);
    EXPECT_EQ(Stack()->count(), c.entries);
    ExpectCorners(WorldCorners(*node), c.world);
    ExpectNodeAndEntityAgree(node);
    // The pivot stays at the local origin under every edit.
    const auto g = node->geometry();
    // The pivot is the middle of the local front edge (corners 0 and 3). Every accepted edit
    // re-centres the local corners so that this middle stays at the origin.
    EXPECT_NEAR(((g.corners[0] + g.corners[3]) / 2.0).Length(), 0.0, 1e-9);
    // A refused edit records nothing and leaves the default corners, so there is nothing to undo
    // or redo.
    if (c.entries == 0) continue;
    EXPECT_EQ(Stack()->text(0), QStringLiteral("Move points Surface 1"));
    // Undo must restore the default corners on both the node and the entity. Redo must reapply the
    // case's result.
    Stack()->undo();
    ExpectCorners(WorldCorners(*node), kDefault);
    ExpectNodeAndEntityAgree(node);
    Stack()->redo();
    ExpectCorners(WorldCorners(*node), c.world);
    ExpectNodeAndEntityAgree(node);
  }
}

// After P1 moves -3 in y alone, the front edge spans y 2 to -5, so its middle and the pivot sit at
// world y -1.5.
TEST_F(VenueRulesTest, PointRuleLocalFrameAfterAOneSidedWidthChange) {
  auto node = AddDefault();
  page_->ModifyQuadPoints(node, {}, {0, -3, 0}, {}, {}, {}, true, true, false, ModelAdapter::Only);
  const auto g = node->geometry();
  EXPECT_NEAR(g.transform.TransformPoint(Vec3()).y, -1.5, 1e-12);
  // The local corners are measured from that pivot: the front edge is ±3.5, and the back corners
  // are 5 - (-1.5) = 6.5 and -5 - (-1.5) = -3.5.
  EXPECT_NEAR(g.corners[0].y, 3.5, 1e-12);
  EXPECT_NEAR(g.corners[3].y, -3.5, 1e-12);
  EXPECT_NEAR(g.corners[1].y, 6.5, 1e-12);
  EXPECT_NEAR(g.corners[2].y, -3.5, 1e-12);
}

// Placed at x 990, the 15 m deep default has its back edge at 1005, already 5 m past the box.
TEST_F(VenueRulesTest, WorldBoxOnASurfaceAlreadyReachingOutside) {
  // Reaching 5 m beyond the box: moving back in is allowed, moving farther out is not.
  auto node = AddDefault(Vec3(990, 0, 0));
  // A further +1 would push it out to 1006 and is refused without an entry.
  page_->ModifyQuadPoints(node, {1, 0, 0}, {}, {}, {}, {}, true, true, true, ModelAdapter::Only);
  EXPECT_EQ(Stack()->count(), 0);
  // A move of -2 brings the back edge in to 1003. It is still outside, but nearer, so the move is
  // accepted.
  page_->ModifyQuadPoints(node, {-2, 0, 0}, {}, {}, {}, {}, true, true, true, ModelAdapter::Only);
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_NEAR(WorldCorners(*node)[1].x, 1003, 1e-9);
}

// Shape fields through the panel, at rotation 0 and at two other rotations.
TEST_F(VenueRulesTest, ShapeFieldsThroughThePanel) {
  struct Case {
    const char* field;
    double value;
    double rotation;
    Corners world;
    int entries;
  };
  // (c3, s3) is the local x axis in world terms at rotation 0.3. It is added to both front corners
  // in the last case.
  const double c3 = std::cos(0.3), s3 = std::sin(0.3);
  // Rotates v about the z axis through the origin, which is where the default surface's pivot
  // lies.
  auto turned = [](double a, Vec3 v) {
    return Vec3(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z);
  };
  // At rotation 0, BackWidth 6 brings the back corners to y ±3 and FrontWidth 12 moves the front
  // corners to ±6. BackWidth 300.02 breaks the width limit and is refused.
  const Case cases[] = {
      {"Quad_FrontWidth", 12, 0, {Vec3(0, 6, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -6, 0)}, 1},
      {"Quad_BackDepth", 20, 0, {Vec3(0, 5, 0), Vec3(20, 5, 0), Vec3(20, -5, 0), Vec3(0, -5, 0)}, 1},
      {"Quad_BackHeight", 2, 0, {Vec3(0, 5, 0), Vec3(15, 5, 2), Vec3(15, -5, 2), Vec3(0, -5, 0)}, 1},
      {"Quad_BackWidth", 6, 0, {Vec3(0, 5, 0), Vec3(15, 3, 0), Vec3(15, -3, 0), Vec3(0, -5, 0)}, 1},
      {"Quad_P1X", -1, 0, {Vec3(-1, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(-1, -5, 0)}, 1},
      {"Quad_P1Y", 6, 0, {Vec3(0, 6, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0)}, 1},
      {"Quad_P0Z", 2, 0, {Vec3(0, 5, 2), Vec3(15, 5, 2), Vec3(15, -5, 2), Vec3(0, -5, 2)}, 1},
      {"Quad_BackWidth", 300.02, 0, kDefault, 0},
      // Turned a quarter: world x of P1 is the local y; the typed value is met exactly.
      {"Quad_P1X",
       -7,
       M_PI / 2,
       {Vec3(-7, 0, 0), turned(M_PI / 2, Vec3(15, 5, 0)), turned(M_PI / 2, Vec3(15, -5, 0)),
        turned(M_PI / 2, Vec3(0, -5, 0))},
       1},
      // Turned 0.3: one metre more in world x moves the front edge one metre along local x.
      {"Quad_P1X",
       turned(0.3, Vec3(0, 5, 0)).x + 1,
       0.3,
       {turned(0.3, Vec3(0, 5, 0)) + Vec3(c3, s3, 0), turned(0.3, Vec3(15, 5, 0)), turned(0.3, Vec3(15, -5, 0)),
        turned(0.3, Vec3(0, -5, 0)) + Vec3(c3, s3, 0)},
       1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    page_->Clean(true);
    auto node = AddDefault();
    // The rotation is applied before the stack is cleared, so the count covers only the field
    // edit.
    if (c.rotation != 0) page_->ModifyQuadRotation(node, c.rotation, false, true);
    Stack()->clear();
    Edit(node, QString::fromLatin1(c.field), c.value);
    EXPECT_EQ(Stack()->count(), c.entries);
    ExpectCorners(WorldCorners(*node), c.world, 1e-9);
    ExpectNodeAndEntityAgree(node);
    if (c.entries) {
      EXPECT_EQ(Stack()->text(0), QStringLiteral("Move points Surface 1"));
    }
  }
}

TEST_F(VenueRulesTest, TypedRotationTurnsByTheDifferenceAboutThePivotWithUndoAndRedo) {
  auto node = AddDefault(Vec3(4, 2, 0));
  // Starting at 0.2 means the typed 0.5 is applied as a turn of 0.3 from the current angle, not
  // measured from zero.
  page_->ModifyQuadRotation(node, 0.2, false, true);
  const Corners at02 = WorldCorners(*node);
  Stack()->clear();
  Edit(node, QStringLiteral("Quad_Rotation"), 0.5);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Rotate Surface 1"));
  EXPECT_NEAR(node->rotationZ(), 0.5, 1e-12);
  // Turned about the pivot (4, 2, 0): the back edge's middle lies 15 m away at angle 0.5.
  const Corners at05 = WorldCorners(*node);
  // The back edge's middle is the average of corners 1 and 2. The default depth puts it 15 m from
  // the pivot.
  const Vec3 back = (at05[1] + at05[2]) / 2.0;
  EXPECT_NEAR(back.x, 4 + 15 * std::cos(0.5), 1e-9);
  EXPECT_NEAR(back.y, 2 + 15 * std::sin(0.5), 1e-9);
  ExpectNodeAndEntityAgree(node);
  Stack()->undo();
  EXPECT_NEAR(node->rotationZ(), 0.2, 1e-12);
  ExpectCorners(WorldCorners(*node), at02);
  ExpectNodeAndEntityAgree(node);
  Stack()->redo();
  ExpectCorners(WorldCorners(*node), at05);
  // Typing the current rotation again changes and records nothing.
  Edit(node, QStringLiteral("Quad_Rotation"), 0.5);
  EXPECT_EQ(Stack()->count(), 1);
}

TEST_F(VenueRulesTest, NamesLocksAndUnhandledFields) {
  auto node = AddDefault();
  // Renaming to the current name records nothing. Only a different name adds a "Modify … name"
  // entry.
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Name"), PropertyValueText,
                                   QVariant(QStringLiteral("Surface 1")));
  EXPECT_EQ(Stack()->count(), 0);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Name"), PropertyValueText,
                                   QVariant(QStringLiteral("Stalls")));
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Modify Surface 1 name"));
  EXPECT_EQ(node->name(), "Stalls");

  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Lock"), PropertyValueBool, QVariant(true));
  ASSERT_TRUE(node->locked());
  // The count is taken after locking, so the check below only covers the edits made while the node
  // is locked.
  const int entries = Stack()->count();
  // While the node is locked, the position, rotation, listener height and colour edits each leave
  // the stack and the corners unchanged.
  Edit(node, QStringLiteral("Quad_P0X"), 5);
  Edit(node, QStringLiteral("Quad_Rotation"), 1);
  Edit(node, QStringLiteral("Quad_ListenerHeight"), 1.8);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Color"), PropertyValueColor,
                                   QVariant(QColor(Qt::red)));
  EXPECT_EQ(Stack()->count(), entries);
  ExpectCorners(WorldCorners(*node), kDefault);
  EXPECT_DOUBLE_EQ(node->rotationZ(), 0.0);
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Lock"), PropertyValueBool, QVariant(false));
  EXPECT_FALSE(node->locked());

  // A field the quad adapter does not handle is only logged, by its numeric id, and is not
  // applied.
  LogCapture log;
  page_->onSelectedPropertyChanged(node->GetId(), QStringLiteral("Entity_Mute"), PropertyValueBool, QVariant(true));
  EXPECT_TRUE(log.waitFor(QStringLiteral("Unknown property 6 in quad adapter")));
}

TEST_F(VenueRulesTest, PropertyValueTakesOnlyTheNamedMember) {
  // PropertyValueFromVariant fills only the member named by the type. The other members keep their
  // defaults: 0 for numbers and yellow for the colour.
  const PropertyValue colour = PropertyValueFromVariant(PropertyValueColor, QVariant(QColor(Qt::blue)));
  EXPECT_EQ(colour.colorValue, QColor(Qt::blue));
  EXPECT_EQ(colour.doubleValue, 0.0);
  // A text variant holding "2.5" is converted into the double member.
  const PropertyValue number = PropertyValueFromVariant(PropertyValueDouble, QVariant(QStringLiteral("2.5")));
  EXPECT_EQ(number.doubleValue, 2.5);
  EXPECT_EQ(number.colorValue, QColor(Qt::yellow));
  // A variant holding a double, read as a colour, gives an invalid colour rather than any
  // conversion.
  EXPECT_FALSE(PropertyValueFromVariant(PropertyValueColor, QVariant(3.0)).colorValue.isValid());
  // With a type value outside the ones used above, intValue stays 0 even though the variant holds
  // 7.
  const PropertyValue other = PropertyValueFromVariant(PropertyValueType(9), QVariant(7));
  EXPECT_EQ(other.intValue, 0);
}

}  // namespace
}  // namespace vornsys::testing
