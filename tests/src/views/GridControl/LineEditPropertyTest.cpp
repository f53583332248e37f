// The line edit with units: conversion both ways with SI units in the model, clamping,
// display precision, the commit rules (focus loss after typing, Enter) and the unit switch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <limits>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/GridControl/LineEditPropertyImpl.h"
#include "src/views/GridControl/MyLineEdit.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/RecordingListener.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;
using testing::WidgetTestHost;

constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

UnitSettings* Units() { return AppSettings::Instance()->GetUnitSettings(); }

class LineEditProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    setUnits(0, 0);
    ASSERT_TRUE(m_host.show());
  }
  void TearDown() override { setUnits(0, 0); }

  static void setUnits(int measurement, int temperature) {
    Units()->setMeasurementUnits(static_cast<UnitSettings::MeasurementType>(measurement));
    Units()->setTemperatureUnits(static_cast<UnitSettings::TemperatureType>(temperature));
  }

  // A configured field in the shown window, reporting to the recording listener.
  LineEditPropertyImpl& field(LineEditUnitType unit, double min = kLowest, double max = kHighest,
                              int precision = 2) {
    m_field = std::make_unique<LineEditPropertyImpl>("Quad_P0X");
    m_field->setUnitType(unit);
    m_field->setMaxLength(50);
    if (min != kLowest) m_field->setMin(min);
    if (max != kHighest) m_field->setMax(max);
    m_field->setDisplayPrecision(precision);
    m_field->setPropertyEventListener(&m_listener);
    m_host.add(m_field.get());
    return *m_field;
  }

  QString text() const { return m_field->getLineEditRef()->text(); }
  QString suffix() const { return m_field->findChild<QLabel*>("Quad_P0XLabel")->text(); }

  // Focus in as the user would, then let the queued editing view appear.
  void focusIn() {
    m_field->setBoundPropertyFocus(true);
    QCoreApplication::processEvents();
  }
  void type(const QString& keys) { QTest::keyClicks(m_field->getLineEditRef(), keys); }
  void leave() {
    m_host.park();
    QCoreApplication::processEvents();
  }

  WidgetTestHost m_host;
  RecordingListener m_listener;
  std::unique_ptr<LineEditPropertyImpl> m_field;
};

TEST_F(LineEditProperty, ImperialLengthIsClampedOnScreenAndCommittedInMetres) {
  setUnits(1, 0);
  field(LineEditLength, 0.0, 300.0);
  focusIn();
  type("2000");
  leave();

  EXPECT_EQ(text(), "984.25");
  EXPECT_EQ(suffix(), "ft");
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_NEAR(m_listener.events[1].value.toDouble(), 984.25 * 0.3048, 1e-12);
  EXPECT_EQ(m_listener.events[1].name, "Quad_P0X");
}

TEST_F(LineEditProperty, ModelValuesAreShownConvertedAndReadBackUnchanged) {
  struct Case {
    LineEditUnitType unit;
    int measurement;
    int temperature;
    double model;
    const char* shown;
    const char* suffix;
  };
  const Case cases[] = {
      {LineEditLength, 0, 0, 10.0, "10.00", "m"},
      {LineEditLength, 1, 0, 3.048, "10.00", "ft"},
      {LineEditAngle, 0, 0, M_PI / 2, "90.00", "\u00B0"},
      {LineEditAngle, 1, 1, M_PI / 2, "90.00", "\u00B0"},
      {LineEditTemperature, 1, 0, 22.0, "22.00", "C"},  // follows temperature, not length
      {LineEditTemperature, 0, 1, 100.0, "212.00", "F"},
      {LineEditMass, 1, 0, 1.0, "2.20", "lbs"},
      {LineEditMass, 0, 0, 1.0, "1.00", "kg"},
      {LineEditLevel, 1, 1, -6.5, "-6.50", "dB"},
      {LineEditPercentage, 1, 0, 40.0, "40.00", "%"},
      {LineEditTime, 1, 0, 2.5, "2.50", "ms"},
  };
  for (const Case& c : cases) {
    setUnits(c.measurement, c.temperature);
    field(c.unit).setBoundValue(c.model, false);
    EXPECT_EQ(text(), c.shown) << "unit " << c.unit;
    EXPECT_EQ(suffix(), QString::fromUtf8(c.suffix)) << "unit " << c.unit;
    EXPECT_NEAR(m_field->boundValue().toDouble(), c.model, 1e-12) << "unit " << c.unit;
  }
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(LineEditProperty, UnitSwitchConvertsTheShownPrecisionWithoutAnEvent) {
  field(LineEditLength).setBoundValue(10.0, false);
  setUnits(1, 0);
  EXPECT_EQ(text(), "32.81");
  EXPECT_EQ(suffix(), "ft");
  setUnits(0, 0);
  EXPECT_EQ(text(), "10.00");
  EXPECT_EQ(suffix(), "m");
  EXPECT_NEAR(m_field->boundValue().toDouble(), 32.81 * 0.3048, 1e-12);  // 10.000488

  field(LineEditTemperature).setBoundValue(22.0, false);
  EXPECT_EQ(suffix(), "C");
  setUnits(0, 1);
  EXPECT_EQ(text(), "71.60");
  EXPECT_EQ(suffix(), "F");
  EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(LineEditProperty, NegativeZeroIsNeverShownButTheValueIsKept) {
  field(LineEditNumber);
  EXPECT_EQ(m_field->formatDisplayDouble(-0.001), "0.00");
  EXPECT_EQ(m_field->formatDisplayDouble(-0.006), "-0.01");
  focusIn();
  type("-0.001");
  leave();
  EXPECT_EQ(text(), "0.00");
  EXPECT_DOUBLE_EQ(m_field->boundValue().toDouble(), -0.001);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
}

TEST_F(LineEditProperty, EditingViewShowsSixSignificantDigitsAndHidesTinyResidues) {
  field(LineEditNumber).setBoundValue(12.3456789, false);
  EXPECT_EQ(text(), "12.35");
  focusIn();
  EXPECT_EQ(text(), "12.3457");
  EXPECT_EQ(m_field->getLineEditRef()->selectedText(), "12.3457");
  leave();

  m_field->setBoundValue(1e-07, false);
  focusIn();
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(m_field->getLineEditRef()->selectedText(), "0");
}

TEST_F(LineEditProperty, ClearedTextIsRestoredFromFocusInAndCommitted) {
  field(LineEditNumber).setBoundValue(4.5, false);
  focusIn();
  QTest::keyClick(m_field->getLineEditRef(), Qt::Key_Backspace);  // all text is selected
  EXPECT_EQ(text(), "");
  leave();
  EXPECT_EQ(text(), "4.50");
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_DOUBLE_EQ(m_listener.events[1].value.toDouble(), 4.5);
}

TEST_F(LineEditProperty, OutOfRangeModelValueIsClampedOnScreenButNotCommittedWithoutTyping) {
  field(LineEditNumber, -10.0, 10.0).setBoundValue(25.0, false);
  EXPECT_EQ(text(), "25.00");  // setting never clamps
  focusIn();
  leave();
  EXPECT_EQ(text(), "10.00");
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(m_field->boundValue().toDouble(), 10.0);

  focusIn();
  type("-99");
  leave();
  EXPECT_EQ(text(), "-10.00");
  EXPECT_DOUBLE_EQ(m_listener.events.at(3).value.toDouble(), -10.0);
}

TEST_F(LineEditProperty, TypingAloneDoesNotChangeTheBoundValue) {
  field(LineEditNumber).setBoundValue(1.0, false);
  focusIn();
  type("7");
  EXPECT_DOUBLE_EQ(m_field->boundValue().toDouble(), 1.0);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1}));
}

TEST_F(LineEditProperty, EnterInANumberFieldCommitsAndKeepsEditing) {
  field(LineEditNumber);
  focusIn();
  type("3.25");
  QTest::keyClick(m_field->getLineEditRef(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the queued focus steps
  QCoreApplication::processEvents();  // the editing view after refocusing

  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2, 1}));
  EXPECT_DOUBLE_EQ(m_listener.events[1].value.toDouble(), 3.25);
  EXPECT_TRUE(m_field->boundPropertyFocus());
  EXPECT_EQ(m_field->getLineEditRef()->selectedText(), "3.25");
}

TEST_F(LineEditProperty, EnterInATextFieldCommitsAtOnceAndAgainOnLeaving) {
  field(LineEditText);
  focusIn();
  type("Stage left");
  QTest::keyClick(m_field->getLineEditRef(), Qt::Key_Enter);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 0}));
  leave();
  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 0, 2}));
  EXPECT_EQ(m_listener.events[2].value, QVariant("Stage left"));
}

TEST_F(LineEditProperty, ValuesOfTheWrongKindAreRefusedAndLogged) {
  LogCapture log;
  field(LineEditNumber).setBoundValue(2.0, false);
  m_field->setBoundValue(QVariant("abc"), true);
  m_field->setBoundValue(QVariant(true), true);
  EXPECT_EQ(text(), "2.00");
  EXPECT_TRUE(log.waitFor("Exception Property Control got an invalid property type occurred @"));

  field(LineEditText).setBoundValue(QString("Name"), false);
  m_field->setBoundValue(QVariant(5), true);
  EXPECT_EQ(text(), "Name");
  EXPECT_TRUE(m_listener.events.empty());
  log.settle();
  EXPECT_EQ(log.count("Property Control got an invalid property type"), 3);

  m_field->setBoundValue(QVariant("7"), true);  // numeric text is a number for a number field
  field(LineEditNumber).setBoundValue(QVariant("7.5"), true);
  EXPECT_DOUBLE_EQ(m_field->boundValue().toDouble(), 7.5);
}

TEST_F(LineEditProperty, DisablingWithClearingCommitsTheEditFirstAndKeepsTheNumber) {
  field(LineEditNumber).setBoundValue(1.0, false);
  focusIn();
  type("8");
  m_field->setBoundPropertyEnabled(false, true);
  EXPECT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(text(), "");
  EXPECT_TRUE(m_field->getLineEditRef()->isReadOnly());
  EXPECT_EQ(m_field->getLineEditRef()->focusPolicy(), Qt::NoFocus);
  EXPECT_DOUBLE_EQ(m_field->boundValue().toDouble(), 8.0);

  m_field->setBoundPropertyEnabled(true, false);
  EXPECT_FALSE(m_field->getLineEditRef()->isReadOnly());
  EXPECT_EQ(m_field->getLineEditRef()->focusPolicy(), Qt::StrongFocus);
}

TEST_F(LineEditProperty, ConfigurationErrorsThrow) {
  LineEditPropertyImpl edit("Spl_Min_dB");
  edit.setMin(0.0);
  EXPECT_THROW(edit.setMax(0.0), std::logic_error);
  edit.setMax(10.0);
  EXPECT_THROW(edit.setMin(10.0), std::logic_error);
  EXPECT_THROW(edit.setDisplayPrecision(-1), std::logic_error);
  EXPECT_THROW(edit.setMaxLength(0), std::logic_error);
  EXPECT_THROW(edit.setUnitType(static_cast<LineEditUnitType>(9)), std::exception);
  EXPECT_EQ(edit.min(), 0.0);
  EXPECT_EQ(edit.max(), 10.0);

  LogCapture log;
  EXPECT_THROW(LineEditPropertyImpl(""), std::exception);
  EXPECT_TRUE(log.waitFor("Expected string variable was empty"));
}

TEST_F(LineEditProperty, ThemeStylesNumbersInTheRegisteredFontFamily) {
  field(LineEditLength).onAppThemeChanged(UiTypes::UiTheme(1));
  EXPECT_EQ(m_field->getLineEditRef()->styleSheet(),
            "QLineEdit { border: none; border-bottom: 0.5px solid #aaaaaa; color: #000000; "
            "font-family: \"Gotham\"; } "
            "QLineEdit:disabled { border: none; border-bottom: 0.5px solid #aaaaaa; "
            "color: #aaaaaa; }");
  field(LineEditText).onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(m_field->getLineEditRef()->styleSheet(),
            "QLineEdit { border: none; border-bottom: 0.5px solid #777777; color: #FFFFFF; } "
            "QLineEdit:disabled { border: none; border-bottom: 0.5px solid #575757; "
            "color: #575757; }");
}

TEST_F(LineEditProperty, TestToolTypesIntoTheFieldAndTheFocusLossCommits) {
  LogCapture log;
  field(LineEditLength, 0.0, 100.0).setBoundValue(1.0, false);
  m_field->setProperty("squish_has_focus", true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_field->property("squish_has_focus").toBool());
  m_field->setProperty("squish_display_value", QString("12.5"));
  EXPECT_EQ(m_field->property("squish_display_value").toString(), "12.5");
  EXPECT_DOUBLE_EQ(m_field->property("squish_bound_value").toDouble(), 1.0);
  m_field->setProperty("squish_has_focus", false);

  ASSERT_EQ(m_listener.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_DOUBLE_EQ(m_listener.events[1].value.toDouble(), 12.5);
  EXPECT_EQ(m_field->property("squish_display_value").toString(), "12.50");

  m_field->setProperty("squish_display_value", 3);
  EXPECT_TRUE(log.waitFor("QVariant is not of type String expected by API."));
  EXPECT_EQ(text(), "12.50");
}

}  // namespace
}  // namespace vornsys
