// The VENUE page with its real surface panel on the entity list: what the panel shows of
// the selected surface, and values typed into its fields as a user types them (into the
// field, keys, out of it) reaching the surface, refused ones springing back, in either
// unit system.
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Tabs/Venue/SurfacePropertiesControl.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"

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

  // Surface A, free, left of the plan's centre and surface B, locked, right of it; both
  // whole in the plan view at 10 pixels a metre.
  void TwoSurfacesOneLocked() {
    a_ = AddDefault(Vec3(-30, 0, 0));
    b_ = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
    b_->setTransform(math::Mat4::Translation(Vec3(10, 0, 0)));
    b_->setLocked(true);
    page_->AddNode(b_, false, true, false, ModelAdapter::Only);
    ASSERT_TRUE(Quad(b_)->locked());
    plan_->viewport().setPixelsPerMeter(10.0);
    side_->viewport().setPixelsPerMeter(10.0);
    Settle();
  }

  // A press on the locked surface B, away from A, dragged 3 m up the plan and released.
  void DragOnLockedB() { Drag(plan_, Pixel(plan_, Vec3(18, 0, 0)), Pixel(plan_, Vec3(18, 3, 0)), 6); }

  static QStringList ErrorLines(LogCapture& log) {
    log.settle();
    QStringList errors;
    for (QString const& line : log.lines()) {
      if (line.contains(QStringLiteral("(E): ")) && !line.contains(QStringLiteral("log capture marker"))) {
        errors << line;
      }
    }
    return errors;
  }

  // The pivot of the surface named name as the saved project file holds it.
  static Vec3 SavedPivot(std::string const& name) {
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("saved.kv"));
    EXPECT_TRUE(ProjectDefinition::instance()->Save(path));
    EXPECT_TRUE(ProjectDefinition::instance()->Load(path));
    auto found = std::dynamic_pointer_cast<QuadNode>(ModelAdapter::FindName(name, 0));
    EXPECT_TRUE(found) << name;
    if (!found) return {};
    const auto g = found->geometry();
    return g.transform.TransformPoint((g.corners[0] + g.corners[3]) / 2.0);
  }

  std::unique_ptr<SurfacePropertiesControl> surfacePanel_;
  std::shared_ptr<QuadNode> a_, b_;
};

// Two ordinary drags of a surface are two undo entries and no error in the log: the first
// drag is over before the second starts.
TEST_F(VenuePanelTest, TwoOrdinaryDragsLeaveNoErrorInTheLog) {
  TwoSurfacesOneLocked();
  LogCapture log;
  Drag(plan_, Pixel(plan_, Vec3(-22, 0, 0)), Pixel(plan_, Vec3(-20, 0, 0)), 4);
  Drag(plan_, Pixel(plan_, Vec3(-20, 0, 0)), Pixel(plan_, Vec3(-20, 2, 0)), 4);
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_NEAR(a_->transform().TransformPoint(Vec3()).x, -28, 0.15);
  EXPECT_NEAR(a_->transform().TransformPoint(Vec3()).y, 2, 0.15);
  EXPECT_EQ(ErrorLines(log), QStringList());
}

// After a drag of A, a press on the locked B and a move starts nothing: A stays where its
// node is in the views and the panel, a value typed for A afterwards is what the saved
// file holds, and nothing is logged as an error.
TEST_F(VenuePanelTest, APressOnALockedSurfaceAfterADragMovesNothing) {
  TwoSurfacesOneLocked();
  LogCapture log;
  Drag(plan_, Pixel(plan_, Vec3(-22, 0, 0)), Pixel(plan_, Vec3(-20, 0, 0)), 4);
  ASSERT_EQ(Stack()->count(), 1);
  ASSERT_TRUE(Quad(a_)->selected());
  const Corners dragged = WorldCorners(*a_);

  DragOnLockedB();
  EXPECT_EQ(Stack()->count(), 1);
  ExpectCorners(WorldCorners(*a_), dragged);
  ExpectNodeAndEntityAgree(a_);
  EXPECT_EQ(Shown("Quad_P0Y"), QStringLiteral("0.00"));
  EXPECT_TRUE(Quad(a_)->selected());

  Type("Quad_P0Y", "1");
  ExpectNodeAndEntityAgree(a_);
  EXPECT_NEAR(SavedPivot(a_->name()).y, 1.0, 1e-9);
  EXPECT_EQ(ErrorLines(log), QStringList());
}

// After a rubber band, a press on the locked B and a move draw no band from the view's
// corner and leave the selection the band made.
TEST_F(VenuePanelTest, APressOnALockedSurfaceAfterARubberBandSelectsNothing) {
  TwoSurfacesOneLocked();
  LogCapture log;
  Drag(plan_, Pixel(plan_, Vec3(-40, 10, 0)), Pixel(plan_, Vec3(-5, -10, 0)), 4);
  ASSERT_EQ(page_->GetNumberSelected(), 1u);
  ASSERT_TRUE(Quad(a_)->selected());

  DragOnLockedB();
  EXPECT_EQ(page_->GetNumberSelected(), 1u);
  EXPECT_TRUE(Quad(a_)->selected());
  EXPECT_EQ(plan_->selectionBox()->startPt(), QPoint(0, 0));
  EXPECT_EQ(plan_->selectionBox()->endPt(), QPoint(0, 0));
  EXPECT_FALSE(page_->rubberBandActive());
  ExpectNodeAndEntityAgree(a_);
  EXPECT_EQ(ErrorLines(log), QStringList());
}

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
  const Field fields[] = {{"Quad_P0X", "4.00"},         {"Quad_P0Y", "2.00"},        {"Quad_P0Z", "0.00"},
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
