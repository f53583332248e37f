// The VENUE page with its real surface panel on the entity list: what the panel shows of
// the selected surface, and values typed into its fields as a user types them (into the
// field, keys, out of it) reaching the surface, refused ones springing back, in either
// unit system.
#include <QLineEdit>
#include <cmath>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/Tabs/Venue/SurfacePropertiesControl.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"

namespace vornsys::testing {
namespace {

UnitSettings* Units() { return AppSettings::Instance()->GetUnitSettings(); }

class VenuePanelTest : public VenueFixture {
 protected:
  void SetUp() override {
    Units()->setMeasurementUnits(UnitSettings::Metric);
    VenueFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The page's panel beside its views, filled and read through the entity list.
    surfacePanel_ = std::make_unique<SurfacePropertiesControl>();
    window_->layout()->addWidget(surfacePanel_->getWidget());
    list_->setBoundProperties(surfacePanel_.get());
  }

  void TearDown() override {
    // The panel keeps its widget; the list using it goes with the window first.
    if (surfacePanel_) surfacePanel_->getWidget()->setParent(nullptr);
    VenueFixture::TearDown();
    surfacePanel_.reset();
    Units()->setMeasurementUnits(UnitSettings::Metric);
  }

  QLineEdit* Edit(const char* field) const {
    BindableProperty* property = surfacePanel_->findProperty(QString::fromLatin1(field));
    EXPECT_TRUE(property) << field;
    return property ? property->getWidget()->findChild<QLineEdit*>() : nullptr;
  }

  QString Shown(const char* field) const {
    QLineEdit* edit = Edit(field);
    return edit ? edit->text() : QString();
  }

  // As a user tabbing into the field, typing and tabbing out. The focus events go to the
  // field itself: other test programs share the display, so which window the display
  // thinks active is not this test's to decide.
  void Type(const char* field, QString const& keys) {
    QLineEdit* edit = Edit(field);
    ASSERT_TRUE(edit);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    QCoreApplication::processEvents();  // the field's editing view, queued behind the focus event
    QTest::keyClicks(edit, keys);
    ASSERT_EQ(edit->text(), keys) << field;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<SurfacePropertiesControl> surfacePanel_;
};

// The default surface with its pivot at (4, 2, 0): the panel shows its place, shape and
// corners in the world, metres with two decimals.
TEST_F(VenuePanelTest, ThePanelShowsTheSelectedSurface) {
  auto node = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
  node->setTransform(math::Mat4::Translation(Vec3(4, 2, 0)));
  page_->AddNode(node, false, true, true, ModelAdapter::Only);
  ASSERT_TRUE(Quad(node)->selected());
  struct Field {
    const char* name;
    const char* text;
  };
  const Field fields[] = {{"Quad_P0X", "4.00"},        {"Quad_P0Y", "2.00"},       {"Quad_P0Z", "0.00"},
                          {"Quad_FrontWidth", "10.00"}, {"Quad_BackWidth", "10.00"}, {"Quad_BackDepth", "15.00"},
                          {"Quad_BackHeight", "0.00"},  {"Quad_Rotation", "0.00"},   {"Quad_P1X", "4.00"},
                          {"Quad_P1Y", "7.00"},         {"Quad_P2X", "19.00"},       {"Quad_P2Y", "7.00"},
                          {"Quad_P3X", "19.00"},        {"Quad_P3Y", "-3.00"},       {"Quad_P4X", "4.00"},
                          {"Quad_P4Y", "-3.00"},        {"Quad_P4Z", "0.00"}};
  for (Field const& f : fields) EXPECT_EQ(Shown(f.name), QString::fromLatin1(f.text)) << f.name;
  const double ear = ProjectDefinition::instance()->projectSettings()->earHeight();
  EXPECT_EQ(Shown("Quad_ListenerHeight"), QString::number(ear, 'f', 2));
  EXPECT_TRUE(surfacePanel_->areP1ThroughP4Enabled());
}

// Typed values reach the surface as one entry each and come back into the panel; a value
// the world box refuses springs back; undo refills the panel.
TEST_F(VenuePanelTest, TypedValuesReachTheSurfaceAndComeBack) {
  auto node = AddDefault(Vec3(4, 2, 0));
  page_->ChangeEntitySelection(true, {Quad(node)}, true, false);
  Type("Quad_FrontWidth", "12");
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Move points Surface 1"));
  EXPECT_NEAR(WorldCorners(*node)[0].y, 8, 1e-9);
  EXPECT_EQ(Shown("Quad_P1Y"), QStringLiteral("8.00"));
  EXPECT_EQ(Shown("Quad_FrontWidth"), QStringLiteral("12.00"));

  // The back edge would reach x = 1010: refused whole, the typed value springs back.
  Type("Quad_P0X", "995");
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Shown("Quad_P0X"), QStringLiteral("4.00"));
  EXPECT_NEAR(WorldCorners(*node)[0].x, 4, 1e-12);

  // Turned off the right angles the corners cannot be typed; at a right angle they can.
  Type("Quad_Rotation", "30");
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Rotate Surface 1"));
  EXPECT_NEAR(node->rotationZ(), M_PI / 6, 1e-12);
  EXPECT_FALSE(surfacePanel_->areP1ThroughP4Enabled());
  Type("Quad_Rotation", "90");
  EXPECT_NEAR(node->rotationZ(), M_PI / 2, 1e-12);
  EXPECT_TRUE(surfacePanel_->areP1ThroughP4Enabled());
  // Turned a quarter about the pivot: the back edge's middle lies 15 m along +y.
  EXPECT_EQ(Shown("Quad_P2Y"), QStringLiteral("17.00"));

  Stack()->undo();
  Stack()->undo();
  Stack()->undo();
  EXPECT_EQ(Shown("Quad_FrontWidth"), QStringLiteral("10.00"));
  EXPECT_EQ(Shown("Quad_Rotation"), QStringLiteral("0.00"));
  EXPECT_EQ(Shown("Quad_P1Y"), QStringLiteral("7.00"));
}

// In imperial units the panel shows feet and a typed length reaches the model in metres.
TEST_F(VenuePanelTest, ImperialFieldsShowFeetAndCommitMetres) {
  Units()->setMeasurementUnits(UnitSettings::Imperial);
  auto node = AddDefault();
  page_->ChangeEntitySelection(true, {Quad(node)}, true, false);
  // The imperial default surface is 50 ft deep.
  EXPECT_EQ(Shown("Quad_BackDepth"), QStringLiteral("50.00"));
  Type("Quad_BackDepth", "40");
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_NEAR(WorldCorners(*node)[1].x, 40 * 0.3048, 1e-9);
  EXPECT_EQ(Shown("Quad_BackDepth"), QStringLiteral("40.00"));
}

}  // namespace
}  // namespace vornsys::testing
