// The SPL panel: texts of its widgets become model values on the way out and model values
// become texts on the way in; the level range stays ordered and is mirrored on the bar.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "src/data/SplTypes.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::RecordingListener;

class SplPropertiesControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_.setMinimum(36);
    bar_.setMaximum(132);
    QObject::connect(&bar_, &VerticalRangeSliderWidget::valuesChanged, [this](double low, double high) {
      barRange_ = {low, high};
    });
    panel_.setColorWidget(&bar_);
    panel_.setPropertyEventListener(&listener_);
  }

  QVariant shown(const char* name) const { return panel_.findProperty(name)->boundValue(); }
  // A user's choice or typed value: the widget commits it with an event.
  void commit(const char* name, const QVariant& value) { panel_.findProperty(name)->setBoundValue(value, true); }
  void highlight(const char* name, const QString& text) {
    emit qobject_cast<QComboBox*>(panel_.findProperty(name)->getWidget())->textHighlighted(text);
  }
  void expectEvent(std::size_t index, int kind, const char* name, const QVariant& value) {
    ASSERT_LT(index, listener_.events.size());
    EXPECT_EQ(listener_.events[index].event, kind) << index;
    EXPECT_EQ(listener_.events[index].name, name) << index;
    EXPECT_EQ(listener_.events[index].value, value) << index;
  }

  static QString Label(SplTypes::Mode mode, double hz) { return SplTypes::frequencyToString(mode, hz); }

  SPLVerticalRangeSliderWidget bar_;
  SplPropertiesControl panel_;
  RecordingListener listener_;
  std::pair<double, double> barRange_{0, 0};
};

TEST_F(SplPropertiesControlTest, StartsWithVocalBandsMediumAndEightyToOneHundredTwelve) {
  EXPECT_EQ(panel_.getWidget()->objectName(), "SplPropertiesControl");
  EXPECT_EQ(shown("Spl_Mode"), QString("Vocal Bands"));
  EXPECT_EQ(shown("Spl_Freq"), SplTypes::frequencyComboOptions(SplTypes::VocalBands).front());
  EXPECT_EQ(shown("Spl_Res"), QString("Medium"));
  EXPECT_EQ(shown("Spl_Max_dB").toDouble(), 112.0);
  EXPECT_EQ(shown("Spl_Min_dB").toDouble(), 80.0);
  EXPECT_EQ(shown("Spl_Auto_Adjust"), QVariant(false));
  EXPECT_EQ(panel_.findProperty("Spl_Adjust_Spl_Range"), nullptr);
  EXPECT_TRUE(panel_.frequencyText_.toString().isEmpty());
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(SplPropertiesControlTest, ModeChangeSendsTheCarriedOverFrequencyBeforeTheMode) {
  commit("Spl_Mode", QString("Octave"));
  commit("Spl_Freq", Label(SplTypes::Octave, 1000.0));
  listener_.clear();

  commit("Spl_Mode", QString("1/3 Octave"));
  ASSERT_EQ(listener_.events.size(), 2u);
  expectEvent(0, 0, "Spl_Freq", 1000.0);
  EXPECT_EQ(listener_.events[1].name, "Spl_Mode");
  EXPECT_EQ(listener_.events[1].value.userType(), qMetaTypeId<SplTypes::Mode>());
  EXPECT_EQ(listener_.events[1].value.value<SplTypes::Mode>(), SplTypes::ThirdOctave);
  EXPECT_EQ(shown("Spl_Freq"), Label(SplTypes::ThirdOctave, 1000.0));

  // Single-band modes take no frequency: only the mode goes out.
  listener_.clear();
  commit("Spl_Mode", QString("All Bands"));
  ASSERT_EQ(listener_.events.size(), 1u);
  EXPECT_EQ(listener_.events[0].value.value<SplTypes::Mode>(), SplTypes::AllBands);
  EXPECT_EQ(shown("Spl_Freq"), SplTypes::frequencyComboOptions(SplTypes::AllBands).front());
}

// The mode list commits its choice once more as it closes, and the frequency list of a
// single-band mode highlights and commits its one entry as it opens and closes: none of
// these is a choice, so the frequency shown and the frequency the listener holds stay one.
TEST_F(SplPropertiesControlTest, NeitherTheModeCommittedAgainNorTheSingleBandListChangesTheFrequency) {
  const QString kilohertz = Label(SplTypes::Octave, 1000.0);
  commit("Spl_Mode", QString("Octave"));
  commit("Spl_Freq", kilohertz);
  listener_.clear();
  commit("Spl_Mode", QString("Octave"));
  EXPECT_EQ(shown("Spl_Freq").toString().toStdString(), kilohertz.toStdString());
  ASSERT_EQ(listener_.events.size(), 1u);
  EXPECT_EQ(listener_.events[0].name, "Spl_Mode");

  for (const char* mode : {"Vocal Bands", "All Bands"}) {
    SCOPED_TRACE(mode);
    commit("Spl_Mode", QString(mode));
    listener_.clear();
    const QString band = SplTypes::frequencyComboOptions(SplTypes::modeFromString(mode)).front();
    highlight("Spl_Freq", band);
    commit("Spl_Freq", band);
    EXPECT_TRUE(listener_.events.empty());
    EXPECT_EQ(panel_.frequencyText_.toString().toStdString(), kilohertz.toStdString())
        << "the band would be carried into the next mode";
  }
}

TEST_F(SplPropertiesControlTest, HighlightedFrequencyIsCommittedAndOtherEventsPassUnchanged) {
  commit("Spl_Mode", QString("Octave"));
  listener_.clear();
  highlight("Spl_Freq", Label(SplTypes::Octave, 4000.0));
  highlight("Spl_Mode", "1/3 Octave");
  commit("Spl_Res", QString("High"));
  commit("Spl_Auto_Adjust", true);
  qobject_cast<QPushButton*>(panel_.getWidget()->findChild<QPushButton*>("Spl_Adjust_Spl_Range"))->click();

  ASSERT_EQ(listener_.events.size(), 5u);
  expectEvent(0, 0, "Spl_Freq", 4000.0);
  expectEvent(1, 3, "Spl_Mode", QString("1/3 Octave"));
  expectEvent(2, 0, "Spl_Res", 0.5);
  expectEvent(3, 0, "Spl_Auto_Adjust", true);
  expectEvent(4, 0, "Spl_Adjust_Spl_Range", false);
  EXPECT_EQ(shown("Spl_Auto_Adjust"), QVariant(true));
  EXPECT_EQ(panel_.frequencyText_.toString(), Label(SplTypes::Octave, 4000.0));
}

TEST_F(SplPropertiesControlTest, TypedLevelsStayOrderedAndMoveTheBar) {
  struct Case {
    const char* name;
    double typed, forwarded, lower, upper;
  } cases[] = {
      {"Spl_Min_dB", 120, 80, 80, 112},  // not below the upper level: refused
      {"Spl_Max_dB", 70, 112, 80, 112},  // not above the lower level: refused
      {"Spl_Min_dB", 90, 90, 90, 112},    {"Spl_Max_dB", 125, 125, 90, 125},
      {"Spl_Min_dB", 112, 112, 112, 125},  // the old upper level no longer limits it
  };
  for (const auto& c : cases) {
    listener_.clear();
    commit(c.name, c.typed);
    ASSERT_EQ(listener_.events.size(), 1u) << c.name << c.typed;
    expectEvent(0, 0, c.name, c.forwarded);
    EXPECT_EQ(shown("Spl_Min_dB").toDouble(), c.lower) << c.typed;
    EXPECT_EQ(shown("Spl_Max_dB").toDouble(), c.upper) << c.typed;
  }
  EXPECT_EQ(barRange_, std::make_pair(112.0, 125.0));
}

TEST_F(SplPropertiesControlTest, ModelRangeArrivesSilentlyLevelByLevelOrBoth) {
  // Level by level, the lower level is checked against the upper level it meets.
  panel_.updateBoundPropertyValue("Spl_Min_dB", 115.0);
  panel_.updateBoundPropertyValue("Spl_Max_dB", 125.0);
  EXPECT_EQ(shown("Spl_Min_dB").toDouble(), 80.0);
  EXPECT_EQ(shown("Spl_Max_dB").toDouble(), 125.0);
  EXPECT_EQ(barRange_, std::make_pair(80.0, 125.0));

  panel_.updateMinMaxBoundProperties(115, 125);
  EXPECT_EQ(shown("Spl_Min_dB").toDouble(), 115.0);
  panel_.updateMinMaxBoundProperties(100, 90);  // reversed: one dB below the upper level
  EXPECT_EQ(shown("Spl_Min_dB").toDouble(), 89.0);
  EXPECT_EQ(shown("Spl_Max_dB").toDouble(), 90.0);
  EXPECT_EQ(barRange_, std::make_pair(89.0, 90.0));
  EXPECT_TRUE(listener_.events.empty());

  // The bar keeps its own handles ordered: its levels go out unchecked.
  panel_.updateMaxBoundProperties(100.0);
  panel_.updateMinBoundProperties(95.0);
  ASSERT_EQ(listener_.events.size(), 2u);
  expectEvent(0, 0, "Spl_Max_dB", 100.0);
  expectEvent(1, 0, "Spl_Min_dB", 95.0);
  EXPECT_EQ(shown("Spl_Min_dB").toDouble(), 95.0);

  panel_.setColorFunction([](double level) { return level > 100 ? QColor(Qt::red) : QColor(Qt::blue); });
  ASSERT_TRUE(bar_.colorFunction);
  EXPECT_EQ(bar_.colorFunction(110), QColor(Qt::red));
}

TEST_F(SplPropertiesControlTest, ModelModeFrequencyAndResolutionBecomeTexts) {
  const struct {
    double spacing;
    const char* text;
  } resolutions[] = {{0.5, "High"}, {1.0, "Medium"}, {2.0, "Low"}, {1.5, "Medium"}};
  for (const auto& r : resolutions) {
    panel_.updateBoundPropertyValue("Spl_Res", r.spacing);
    EXPECT_EQ(shown("Spl_Res"), QString(r.text)) << r.spacing;
  }

  panel_.updateBoundPropertyValue("Spl_Freq", 1000.0);  // vocal bands: nothing to set
  EXPECT_EQ(shown("Spl_Freq"), SplTypes::frequencyComboOptions(SplTypes::VocalBands).front());
  EXPECT_TRUE(listener_.events.empty());

  // The adapter passes the mode as an int; a known frequency text follows into it.
  panel_.updateBoundPropertyValue("Spl_Mode", int(SplTypes::Octave));
  panel_.updateBoundPropertyValue("Spl_Freq", 1100.0);  // nearest band
  ASSERT_EQ(listener_.events.size(), 1u);
  expectEvent(0, 0, "Spl_Freq", 1000.0);
  listener_.clear();
  panel_.updateBoundPropertyValue("Spl_Mode", QVariant::fromValue(SplTypes::ThirdOctave));
  EXPECT_EQ(shown("Spl_Mode"), QString("1/3 Octave"));
  ASSERT_EQ(listener_.events.size(), 1u);
  expectEvent(0, 0, "Spl_Freq", 1000.0);

  // A mode the settings cannot hold changes nothing.
  vornsys::testing::LogCapture log;
  panel_.updateBoundPropertyValue("Spl_Mode", 7);
  EXPECT_EQ(shown("Spl_Mode"), QString("1/3 Octave"));
  EXPECT_TRUE(log.waitFor("Unknown SPL band mode 7"));
}

TEST(SplPropertiesControlWithoutBarTest, EverythingWorksWithoutAColourBar) {
  SplPropertiesControl panel;
  RecordingListener listener;
  panel.setPropertyEventListener(&listener);
  panel.setColorbarRange(90, 100);
  panel.setColorFunction([](double) { return QColor(Qt::red); });
  panel.updateMinMaxBoundProperties(90, 100);
  panel.findProperty("Spl_Min_dB")->setBoundValue(95.0, true);
  panel.onAppThemeChanged(UiTypes::Day);
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].value, QVariant(95.0));
}

}  // namespace
}  // namespace vornsys
