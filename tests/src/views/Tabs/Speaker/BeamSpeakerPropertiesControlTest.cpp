// The array panel: the second beam's column follows the beam count, the beam shape hides
// the rows it does not use, the beam the user works on is reported and highlighted, and
// two panels alive at once keep to their own widgets.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <memory>
#include <stdexcept>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Tabs/Speaker/BeamSpeakerPropertiesControl.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

const QString kSelected = "QWidget { background-color: #f3f3f3; }";
const QString kPlain = "QWidget { background-color: #F8F8F8; }";

// Rows of one beam column that carry a label and an editor.
const char* const kLabelledRows[] = {
    "MainGain",      "TopRearAngle",   "TopRearDistance", "BottomFrontAngle", "BottomFrontDistance",
    "SteeringAngle", "SpreadingAngle", "Smoothing"};

class BeamPanel {
 public:
  BeamPanel() { panel.setPropertyEventListener(&listener); }

  QWidget* editor(const QString& name) const { return panel.findProperty(name)->getWidget(); }
  QWidget* editor(const char* row, int beam) const { return editor(QString("Beam_%1%2").arg(row).arg(beam)); }
  // The label beside an editor in its beam column.
  QWidget* labelOf(QWidget* field) const {
    auto* grid = qobject_cast<QGridLayout*>(field->parentWidget()->layout());
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(field), &row, &column, &rowSpan, &columnSpan);
    return grid->itemAtPosition(row, 0)->widget();
  }
  QLabel* title(int beam) const {
    for (QLabel* label : panel.getWidget()->findChildren<QLabel*>()) {
      if (label->text() == (beam == 1 ? "MAIN" : "2ND")) return label;
    }
    return nullptr;
  }
  QFrame* separator() const {
    for (QFrame* frame : panel.getWidget()->findChildren<QFrame*>()) {
      if (frame->frameShape() == QFrame::VLine) return frame;
    }
    return nullptr;
  }
  QWidget* column(int beam) const { return editor("MainGain", beam)->parentWidget(); }
  // Label and editor of a labelled row both shown (1), both hidden (0), or mixed (-1).
  int rowShown(const char* row, int beam) const {
    const bool e = !editor(row, beam)->isHidden(), l = !labelOf(editor(row, beam))->isHidden();
    return e == l ? int(e) : -1;
  }
  // Every second-beam row shown, apart from the two toggles that never show.
  bool secondBeamShown() const {
    bool all = !title(2)->isHidden() && !editor("Manual", 2)->isHidden() && !separator()->isHidden();
    for (const char* row : kLabelledRows) all = all && rowShown(row, 2) == 1;
    return all;
  }
  bool secondBeamHidden() const {
    bool none = title(2)->isHidden() && editor("Manual", 2)->isHidden() && separator()->isHidden();
    for (const char* row : kLabelledRows) none = none && rowShown(row, 2) == 0;
    return none;
  }
  bool togglesHidden() const {
    return editor("AutoManual", 1)->isHidden() && editor("AutoManual", 2)->isHidden() &&
           editor("EvenessMaxSpl", 1)->isHidden() && editor("EvenessMaxSpl", 2)->isHidden() &&
           editor("Beam_BeamSelection")->isHidden();
  }

  BeamSpeakerPropertiesControl panel;
  RecordingListener listener;
};

TEST(BeamSpeakerPropertiesControlTest, StartsAsASingleBeamPanelWithBeamOneSelected) {
  BeamPanel p;
  EXPECT_EQ(p.panel.getWidget()->objectName(), "BeamSpeakerPropertiesGridControl");
  ASSERT_NE(p.title(1), nullptr);
  ASSERT_NE(p.title(2), nullptr);
  ASSERT_NE(p.separator(), nullptr);
  EXPECT_TRUE(p.secondBeamHidden());
  EXPECT_TRUE(p.togglesHidden());
  EXPECT_FALSE(p.title(1)->isHidden());
  for (const char* row : kLabelledRows) EXPECT_EQ(p.rowShown(row, 1), 1) << row;
  EXPECT_EQ(p.column(1)->styleSheet(), kPlain);
  EXPECT_EQ(p.column(2)->styleSheet(), kPlain);
  EXPECT_EQ(p.column(1)->objectName(), "beamShapeWidget");
  // Smoothing starts on in both beams without any event.
  EXPECT_EQ(p.panel.findProperty("Beam_Smoothing1")->boundValue(), QVariant(true));
  EXPECT_EQ(p.panel.findProperty("Beam_Smoothing2")->boundValue(), QVariant(true));
  EXPECT_TRUE(p.listener.events.empty());
  // All 35 array fields exist (ids 29 to 63).
  for (int id = PropertyFieldId::Beam_Comments; id <= PropertyFieldId::Beam_Smoothing2; ++id) {
    const auto field = static_cast<PropertyFieldId::FieldId>(id);
    EXPECT_NE(p.panel.findProperty(PropertyFieldId::ItemString(field)), nullptr) << id;
    EXPECT_EQ(p.panel.asWidget(field), p.panel.findProperty(PropertyFieldId::ItemString(field))->getWidget());
  }
  EXPECT_THROW(p.panel.asWidget(PropertyFieldId::Quad_P0X), std::logic_error);
}

TEST(BeamSpeakerPropertiesControlTest, BeamCountShowsAndHidesTheSecondColumn) {
  BeamPanel p;
  p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  EXPECT_TRUE(p.secondBeamShown());
  EXPECT_TRUE(p.togglesHidden());
  // A second identical count changes nothing: a row the shape rule hid stays hidden.
  p.panel.updateBoundPropertyValue("Beam_Manual2", "Raked Floor");
  ASSERT_EQ(p.rowShown("SteeringAngle", 2), 0);
  p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  EXPECT_EQ(p.rowShown("SteeringAngle", 2), 0);
  p.panel.updateBoundPropertyValue("Beam_Beams", "Single");
  EXPECT_TRUE(p.secondBeamHidden());
  // Back to two beams: every row shows until the second beam's shape arrives again.
  p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  EXPECT_TRUE(p.secondBeamShown());
  EXPECT_TRUE(p.togglesHidden());
  // The user's own choice in the combo box acts the same way and is passed on.
  p.panel.findProperty("Beam_Beams")->setBoundValue("Single", true);
  EXPECT_TRUE(p.secondBeamHidden());
  ASSERT_FALSE(p.listener.events.empty());
  EXPECT_EQ(p.listener.events.back().name, "Beam_Beams");
  EXPECT_EQ(p.listener.events.back().value, QVariant("Single"));
}

TEST(BeamSpeakerPropertiesControlTest, BeamShapeHidesTheRowsItDoesNotUse) {
  struct Case {
    const char* shape;
    int steering, spreading, smoothing;
  } cases[] = {
      {"Raked Floor", 0, 0, 0}, {"Flat Floor", 1, 0, 1},     {"Steer / Spread", 1, 1, 1},
      {"Raked Floor", 0, 0, 0}, {"Steer / Spread", 1, 1, 1},
  };
  for (const int beam : {1, 2}) {
    BeamPanel p;
    p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.shape) + " beam " + std::to_string(beam));
      p.panel.updateBoundPropertyValue(QString("Beam_Manual%1").arg(beam), c.shape);
      EXPECT_EQ(p.rowShown("SteeringAngle", beam), c.steering);
      EXPECT_EQ(p.rowShown("SpreadingAngle", beam), c.spreading);
      EXPECT_EQ(p.rowShown("Smoothing", beam), c.smoothing);
      for (const char* row :
           {"MainGain", "TopRearAngle", "TopRearDistance", "BottomFrontAngle", "BottomFrontDistance"}) {
        EXPECT_EQ(p.rowShown(row, beam), 1) << row;
      }
      // The other beam is not touched.
      EXPECT_EQ(p.rowShown("SteeringAngle", 3 - beam), 1);
    }
  }
  // A shape committed by the user applies the same rule.
  BeamPanel p;
  p.panel.findProperty("Beam_Manual1")->setBoundValue("Flat Floor", true);
  EXPECT_EQ(p.rowShown("SpreadingAngle", 1), 0);
  EXPECT_EQ(p.rowShown("SteeringAngle", 1), 1);
}

TEST(BeamSpeakerPropertiesControlTest, WorkingOnABeamSelectsAndReportsIt) {
  BeamPanel p;
  p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  // The columns keep their colours until the selection changes.
  EXPECT_EQ(p.column(1)->styleSheet(), kPlain);

  p.panel.onBoundPropertyChanged(PropertyFocusGained, "Beam_MainGain2", QVariant());
  ASSERT_EQ(p.listener.kinds(), (std::vector<int>{1, 0}));
  EXPECT_EQ(p.listener.events[0].name, "Beam_MainGain2");
  EXPECT_EQ(p.listener.events[1].name, "Beam_BeamSelection");
  EXPECT_EQ(p.listener.events[1].value, QVariant(true));
  EXPECT_EQ(p.column(2)->styleSheet(), kSelected);
  EXPECT_EQ(p.column(1)->styleSheet(), kPlain);
  // Focusing the same field again reports again.
  p.panel.onBoundPropertyChanged(PropertyFocusGained, "Beam_MainGain2", QVariant());
  EXPECT_EQ(p.listener.kinds(), (std::vector<int>{1, 0, 1, 0}));

  // Position and configuration fields leave the selection alone.
  p.listener.clear();
  for (const char* name : {"Beam_PosX", "Cluster_Gain", "Beam_Comments", "Beam_YawPosition"}) {
    p.panel.onBoundPropertyChanged(PropertyFocusGained, name, QVariant());
  }
  EXPECT_EQ(p.listener.kinds(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(p.column(2)->styleSheet(), kSelected);

  // Highlighting a shape of beam 1, and switching its smoothing, select beam 1.
  p.listener.clear();
  p.panel.onBoundPropertyChanged(PropertyValuePreview, "Beam_Manual1", "Flat Floor");
  ASSERT_EQ(p.listener.kinds(), (std::vector<int>{3, 0}));
  EXPECT_EQ(p.listener.events[1].value, QVariant(false));
  EXPECT_EQ(p.column(1)->styleSheet(), kSelected);
  p.panel.onBoundPropertyChanged(PropertyFocusGained, "Beam_TopRearAngle2", QVariant());
  p.listener.clear();
  p.panel.findProperty("Beam_Smoothing1")->setBoundValue(false, true);
  ASSERT_EQ(p.listener.events.size(), 2u);
  EXPECT_EQ(p.listener.events[0].name, "Beam_Smoothing1");
  EXPECT_EQ(p.listener.events[1].name, "Beam_BeamSelection");
  EXPECT_EQ(p.column(1)->styleSheet(), kSelected);
}

TEST(BeamSpeakerPropertiesControlTest, PushedSelectionAndThemeRecolourSilently) {
  BeamPanel p;
  p.panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  p.panel.updateBoundPropertyValue("Beam_BeamSelection", true);
  EXPECT_TRUE(p.listener.events.empty());
  EXPECT_EQ(p.column(2)->styleSheet(), kSelected);
  EXPECT_EQ(p.column(1)->styleSheet(), kPlain);

  p.panel.onAppThemeChanged(UiTypes::Night);
  EXPECT_EQ(p.column(2)->styleSheet(), "QWidget { background-color: #242424; }");
  EXPECT_EQ(p.column(1)->styleSheet(), "QWidget { background-color: #141414; }");

  // With one beam neither column stands out.
  p.panel.updateBoundPropertyValue("Beam_Beams", "Single");
  p.panel.updateBoundPropertyValue("Beam_BeamSelection", false);
  EXPECT_EQ(p.column(1)->styleSheet(), "QWidget { background-color: #141414; }");
  EXPECT_EQ(p.column(2)->styleSheet(), "QWidget { background-color: #141414; }");
  EXPECT_TRUE(p.listener.events.empty());
}

// Two panels alive at once keep to their own rows; destroying one leaves the other's
// rules working on its own widgets (the address-sanitizer build checks the second half).
TEST(BeamSpeakerPropertiesControlTest, TwoPanelsKeepTheirOwnRows) {
  auto first = std::make_unique<BeamPanel>();
  auto second = std::make_unique<BeamPanel>();
  first->panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  EXPECT_TRUE(first->secondBeamShown());
  EXPECT_TRUE(second->secondBeamHidden());
  second->panel.updateBoundPropertyValue("Beam_Beams", "Single");
  second->panel.updateBoundPropertyValue("Beam_Manual1", "Raked Floor");
  EXPECT_TRUE(first->secondBeamShown());
  EXPECT_EQ(first->rowShown("SteeringAngle", 1), 1);

  first.reset();
  second->panel.updateBoundPropertyValue("Beam_Beams", "Dual (Dante)");
  EXPECT_TRUE(second->secondBeamShown());
  second->panel.updateBoundPropertyValue("Beam_Manual2", "Flat Floor");
  second->panel.updateBoundPropertyValue("Beam_Manual1", "Steer / Spread");
  EXPECT_EQ(second->rowShown("SpreadingAngle", 2), 0);
  EXPECT_EQ(second->rowShown("SteeringAngle", 1), 1);
  second->panel.updateBoundPropertyValue("Beam_Beams", "Single");
  EXPECT_TRUE(second->secondBeamHidden());
  second->panel.onBoundPropertyChanged(PropertyFocusGained, "Beam_MainGain2", QVariant());
  EXPECT_EQ(second->panel.findProperty("Beam_BeamSelection")->boundValue(), QVariant(true));
}

}  // namespace
}  // namespace vornsys
