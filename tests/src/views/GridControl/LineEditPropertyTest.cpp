// The line edit with units: conversion both ways with SI units in the model, clamping,
// display precision, the commit rules (focus loss after typing, Enter) and the unit switch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "src/Utility/CommandProcessor.h"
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
    ASSERT_TRUE(host_.show());
  }
  void TearDown() override { setUnits(0, 0); }

  static void setUnits(int measurement, int temperature) {
    Units()->setMeasurementUnits(static_cast<UnitSettings::MeasurementType>(measurement));
    Units()->setTemperatureUnits(static_cast<UnitSettings::TemperatureType>(temperature));
  }

  // A configured field in the shown window, reporting to the recording listener.
  LineEditPropertyImpl& field(LineEditUnitType unit, double min = kLowest, double max = kHighest, int precision = 2) {
    field_ = std::make_unique<LineEditPropertyImpl>("Quad_P0X");
    field_->setUnitType(unit);
    field_->setMaxLength(50);
    if (min != kLowest) field_->setMin(min);
    if (max != kHighest) field_->setMax(max);
    field_->setDisplayPrecision(precision);
    field_->setPropertyEventListener(&listener_);
    host_.add(field_.get());
    return *field_;
  }

  QString text() const { return field_->getLineEditRef()->text(); }
  QString suffix() const { return field_->findChild<QLabel*>("Quad_P0XLabel")->text(); }

  // Focus in as the user would, then let the queued editing view appear.
  void focusIn() {
    field_->setBoundPropertyFocus(true);
    QCoreApplication::processEvents();
  }
  void type(const QString& keys) { QTest::keyClicks(field_->getLineEditRef(), keys); }
  void leave() {
    host_.park();
    QCoreApplication::processEvents();
  }

  WidgetTestHost host_;
  RecordingListener listener_;
  std::unique_ptr<LineEditPropertyImpl> field_;
};

TEST_F(LineEditProperty, ImperialLengthIsClampedOnScreenAndCommittedInMetres) {
  setUnits(1, 0);
  field(LineEditLength, 0.0, 300.0);
  focusIn();
  type("2000");
  leave();

  EXPECT_EQ(text(), "984.25");
  EXPECT_EQ(suffix(), "ft");
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
  // The bound itself, not its rounded text: 984.25 ft would be 300.0012 m, beyond it.
  EXPECT_DOUBLE_EQ(listener_.events[1].value.toDouble(), 300.0);
  EXPECT_EQ(listener_.events[1].name, "Quad_P0X");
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
    EXPECT_NEAR(field_->boundValue().toDouble(), c.model, 1e-12) << "unit " << c.unit;
  }
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(LineEditProperty, UnitSwitchConvertsTheShownPrecisionWithoutAnEvent) {
  field(LineEditLength).setBoundValue(10.0, false);
  setUnits(1, 0);
  EXPECT_EQ(text(), "32.81");
  EXPECT_EQ(suffix(), "ft");
  setUnits(0, 0);
  EXPECT_EQ(text(), "10.00");
  EXPECT_EQ(suffix(), "m");
  EXPECT_NEAR(field_->boundValue().toDouble(), 32.81 * 0.3048, 1e-12);  // 10.000488

  field(LineEditTemperature).setBoundValue(22.0, false);
  EXPECT_EQ(suffix(), "C");
  setUnits(0, 1);
  EXPECT_EQ(text(), "71.60");
  EXPECT_EQ(suffix(), "F");
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(LineEditProperty, NegativeZeroIsNeverShownButTheValueIsKept) {
  field(LineEditNumber);
  EXPECT_EQ(field_->formatDisplayDouble(-0.001), "0.00");
  EXPECT_EQ(field_->formatDisplayDouble(-0.006), "-0.01");
  focusIn();
  type("-0.001");
  leave();
  EXPECT_EQ(text(), "0.00");
  EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), -0.001);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
}

TEST_F(LineEditProperty, EditingViewShowsSixSignificantDigitsAndHidesTinyResidues) {
  field(LineEditNumber).setBoundValue(12.3456789, false);
  EXPECT_EQ(text(), "12.35");
  focusIn();
  EXPECT_EQ(text(), "12.3457");
  EXPECT_EQ(field_->getLineEditRef()->selectedText(), "12.3457");
  leave();

  field_->setBoundValue(1e-07, false);
  focusIn();
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(field_->getLineEditRef()->selectedText(), "0");
}

// A number typed only in part would read as 0; leaving the field instead shows again
// what it stood for, to the full precision it holds, and commits nothing.
TEST_F(LineEditProperty, UnfinishedNumberIsDroppedOnLeavingAndNothingIsCommitted) {
  for (const char* typed : {"-", "+", ".", "1,", "1,5", "1e", "-1e"}) {
    SCOPED_TRACE(typed);
    listener_.clear();
    field(LineEditNumber).setBoundValue(1.23456, false);
    focusIn();
    type(typed);
    ASSERT_EQ(text(), typed);
    leave();
    EXPECT_EQ(text(), "1.23");
    EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), 1.23456);
  }
}

// Values whose editing text (6 significant digits) stands for another number than the
// model's: 6 m is 19.685 ft there, which shows as 19.68 ft when read back and rounded again.
struct FullPrecisionCase {
  LineEditUnitType unit;
  int measurement;
  double model;
  const char* shown;
  const char* editing;
};
constexpr FullPrecisionCase kFullPrecisionCases[] = {
    {LineEditLength, 1, 6.0, "19.69", "19.685"},
    {LineEditLength, 0, 1.23456789, "1.23", "1.23457"},
    {LineEditAngle, 0, 0.5, "28.65", "28.6479"},
    {LineEditMass, 1, 0.2267961856, "0.50", "0.5"},  // 0.49999999999 lbs
};

// Leaving a field without typing (by Tab, after Enter, or with the typing taken back by
// the field's own undo) shows the text it showed before and leaves the value the model's,
// however often the field is entered.
TEST_F(LineEditProperty, LeavingWithoutTypingKeepsTheShownTextAndTheFullValue) {
  enum Way { Tab, Enter, TypedAndTakenBack };
  for (const FullPrecisionCase& c : kFullPrecisionCases) {
    for (const Way way : {Tab, Enter, TypedAndTakenBack}) {
      SCOPED_TRACE(std::string(c.editing) + " way " + std::to_string(way));
      setUnits(c.measurement, 0);
      listener_.clear();
      field(c.unit).setBoundValue(c.model, false);
      ASSERT_EQ(text(), c.shown);
      for (int round = 0; round < 2; ++round) {
        focusIn();
        ASSERT_EQ(text(), c.editing);
        if (way == Enter) {
          QTest::keyClick(field_->getLineEditRef(), Qt::Key_Return);
          ASSERT_TRUE(QTest::qWaitFor([this, &c] { return field_->boundPropertyFocus() && text() == c.editing; }));
        } else if (way == TypedAndTakenBack) {
          type("72");
          QTest::keyClick(field_->getLineEditRef(), Qt::Key_Z, Qt::ControlModifier);
          QTest::keyClick(field_->getLineEditRef(), Qt::Key_Z, Qt::ControlModifier);
          ASSERT_EQ(text(), c.editing);
        }
        leave();
        EXPECT_EQ(text(), c.shown);
        EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), c.model);
      }
      for (const int kind : listener_.kinds()) EXPECT_NE(kind, 0) << "nothing typed, nothing committed";
    }
  }
}

// A number typed only in part is dropped: the field stands again for the value it held,
// unrounded, and shows the text it showed before it took the focus.
TEST_F(LineEditProperty, UnfinishedNumberDroppedKeepsTheFullValue) {
  for (const FullPrecisionCase& c : kFullPrecisionCases) {
    for (const char* typed : {"-", "1e"}) {
      SCOPED_TRACE(std::string(c.editing) + " " + typed);
      setUnits(c.measurement, 0);
      listener_.clear();
      field(c.unit).setBoundValue(c.model, false);
      focusIn();
      type(typed);
      leave();
      EXPECT_EQ(text(), c.shown);
      EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), c.model);
      EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
    }
  }
}

// A field cleared and left goes back to the value it held, unrounded, and commits it.
TEST_F(LineEditProperty, ClearedTextIsRestoredAndCommittedUnrounded) {
  for (const FullPrecisionCase& c : kFullPrecisionCases) {
    SCOPED_TRACE(c.editing);
    setUnits(c.measurement, 0);
    listener_.clear();
    field(c.unit).setBoundValue(c.model, false);
    focusIn();
    QTest::keyClick(field_->getLineEditRef(), Qt::Key_Backspace);  // all text is selected
    EXPECT_EQ(text(), "");
    leave();
    EXPECT_EQ(text(), c.shown);
    ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
    EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), c.model);
  }
}

// The page shows its item anew in every field (after an undo of another field, say) while
// the user types into this one: the typing stays, with its own undo, and a focus loss
// commits it. A value that differs from the one the field stood for replaces the typing.
TEST_F(LineEditProperty, ValueSetWhileTypingKeepsTheTypingUnlessTheValueChanged) {
  const double held = 0.3;
  const struct {
    const char* typed;
    double arrived;
    const char* textThen;
    const char* textAfterLeaving;
    bool commits;
  } cases[] = {
      {"7", held, "7", "7.00", true},
      {"7", 0.1 + 0.2, "7", "7.00", true},  // the same value but for the arithmetic's last bit
      {"-", held, "-", "0.30", false},      // dropped on leaving, as without the refresh
      {"7", 0.5, "0.5", "0.50", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.arrived));
    listener_.clear();
    field(LineEditNumber).setBoundValue(held, false);
    focusIn();
    type(c.typed);
    field_->setBoundValue(c.arrived, false);
    EXPECT_EQ(text(), c.textThen);
    // Kept typing can still be taken back; a replaced text is the field's own.
    EXPECT_EQ(field_->getLineEditRef()->isUndoAvailable(), text() == c.typed);
    leave();
    EXPECT_EQ(text(), c.textAfterLeaving);
    if (c.commits) {
      ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
      EXPECT_DOUBLE_EQ(listener_.events[1].value.toDouble(), 7.0);
    } else {
      EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
      EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), c.arrived);
    }
  }
}

// The units switched while a number is typed: what is committed is what was typed, to its
// last digit, and never a number read back from a rounded text or left in the other units.
TEST_F(LineEditProperty, UnitSwitchWhileTypingCommitsWhatWasTyped) {
  const double held = 1.7;  // metres
  const struct {
    const char* typed;  // in metres; "" clears the field, Backspace on the selected text
    const char* shownAfterSwitch;
    bool commits;
    double committed;  // metres
  } cases[] = {
      {"2.5", "8.2021", true, 2.5},  // 8.20 ft, read back, was 2.49936 m
      {"", "", true, held},          // a cleared field goes back to its own value
      {"-", "5.58", false, held},    // a sign alone stood for nothing (it committed 0)
      {"1e", "5.58", false, held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    setUnits(0, 0);
    listener_.clear();
    field(LineEditLength).setBoundValue(held, false);
    focusIn();
    if (*c.typed) {
      type(c.typed);
    } else {
      QTest::keyClick(field_->getLineEditRef(), Qt::Key_Backspace);
    }
    setUnits(1, 0);
    EXPECT_EQ(text(), c.shownAfterSwitch);
    leave();
    if (c.commits) {
      ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
      EXPECT_NEAR(listener_.events[1].value.toDouble(), c.committed, 1e-12);
    } else {
      EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
      EXPECT_NEAR(field_->boundValue().toDouble(), c.committed, 1e-12);
    }
  }
  // Switched back while still typed: the same number, not its rounding twice over.
  setUnits(0, 0);
  field(LineEditLength).setBoundValue(held, false);
  focusIn();
  type("2.5");
  setUnits(1, 0);
  setUnits(0, 0);
  EXPECT_EQ(text(), "2.5");
  listener_.clear();
  leave();
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0, 2}));
  EXPECT_NEAR(listener_.events[0].value.toDouble(), 2.5, 1e-12);
}

// In the middle of an undo or redo, typing is never committed: a focus loss drops it and the
// field shows the value it stood for again; dropped while focused, the editing view comes back.
TEST_F(LineEditProperty, TypingIsDroppedOnAFocusLossInsideAStepAndNeverCommitted) {
  field(LineEditLength).setBoundValue(1.7, false);
  focusIn();
  type("9");
  EXPECT_TRUE(field_->hasPendingTyping());
  listener_.clear();
  {
    const CommandProcessor::ReplayScope undo(false);
    leave();
  }
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{2}));
  EXPECT_EQ(text(), "1.70");
  EXPECT_FALSE(field_->hasPendingTyping());

  focusIn();
  type("9");
  field_->dropPendingTyping();
  EXPECT_EQ(text(), "1.7");
  EXPECT_FALSE(field_->hasPendingTyping());
  listener_.clear();
  leave();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{2}));
  EXPECT_NEAR(field_->boundValue().toDouble(), 1.7, 1e-12);
}

TEST_F(LineEditProperty, OutOfRangeModelValueIsClampedOnScreenButNotCommittedWithoutTyping) {
  field(LineEditNumber, -10.0, 10.0).setBoundValue(25.0, false);
  EXPECT_EQ(text(), "25.00");  // setting never clamps
  focusIn();
  leave();
  EXPECT_EQ(text(), "10.00");
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), 10.0);

  focusIn();
  type("-99");
  leave();
  EXPECT_EQ(text(), "-10.00");
  EXPECT_DOUBLE_EQ(listener_.events.at(3).value.toDouble(), -10.0);
}

TEST_F(LineEditProperty, TypingAloneDoesNotChangeTheBoundValue) {
  field(LineEditNumber).setBoundValue(1.0, false);
  focusIn();
  type("7");
  EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), 1.0);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1}));
}

TEST_F(LineEditProperty, EnterInANumberFieldCommitsAndKeepsEditing) {
  field(LineEditNumber);
  focusIn();
  type("3.25");
  QTest::keyClick(field_->getLineEditRef(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the queued focus steps
  QCoreApplication::processEvents();  // the editing view after refocusing

  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2, 1}));
  EXPECT_DOUBLE_EQ(listener_.events[1].value.toDouble(), 3.25);
  EXPECT_TRUE(field_->boundPropertyFocus());
  EXPECT_EQ(field_->getLineEditRef()->selectedText(), "3.25");
}

// Enter commits a text at once; leaving afterwards commits it no second time, but what is
// typed after Enter commits on leaving.
TEST_F(LineEditProperty, EnterInATextFieldCommitsAtOnceAndLeavingCommitsOnlyLaterTyping) {
  field(LineEditText);
  focusIn();
  type("Stage left");
  QTest::keyClick(field_->getLineEditRef(), Qt::Key_Enter);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0}));
  EXPECT_EQ(listener_.events[1].value, QVariant("Stage left"));
  QTest::keyClick(field_->getLineEditRef(), Qt::Key_Enter);
  leave();
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));

  focusIn();
  QTest::keyClick(field_->getLineEditRef(), Qt::Key_End);
  QTest::keyClicks(field_->getLineEditRef(), " 2");
  leave();
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2, 1, 0, 2}));
  EXPECT_EQ(listener_.events[4].value, QVariant("Stage left 2"));
}

// The first keystroke of typing is told once, so its item can be named before anything
// else is shown; a focus alone tells nothing, and each new typing after a commit tells again.
TEST_F(LineEditProperty, TheFirstKeystrokeOfEachTypingIsToldOnce) {
  field(LineEditNumber).setBoundValue(1.0, false);
  focusIn();
  leave();
  EXPECT_EQ(listener_.typingStarts, 0);
  focusIn();
  type("72");
  EXPECT_EQ(listener_.typingStarts, 1);
  leave();
  focusIn();
  type("5");
  leave();
  EXPECT_EQ(listener_.typingStarts, 2);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 2, 1, 0, 2, 1, 0, 2}));
}

TEST_F(LineEditProperty, ValuesOfTheWrongKindAreRefusedAndLogged) {
  LogCapture log;
  field(LineEditNumber).setBoundValue(2.0, false);
  field_->setBoundValue(QVariant("abc"), true);
  field_->setBoundValue(QVariant(true), true);
  EXPECT_EQ(text(), "2.00");
  EXPECT_TRUE(log.waitFor("Exception Property Control got an invalid property type occurred @"));

  field(LineEditText).setBoundValue(QString("Name"), false);
  field_->setBoundValue(QVariant(5), true);
  EXPECT_EQ(text(), "Name");
  EXPECT_TRUE(listener_.events.empty());
  log.settle();
  EXPECT_EQ(log.count("Property Control got an invalid property type"), 3);

  field_->setBoundValue(QVariant("7"), true);  // numeric text is a number for a number field
  field(LineEditNumber).setBoundValue(QVariant("7.5"), true);
  EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), 7.5);
}

TEST_F(LineEditProperty, DisablingWithClearingCommitsTheEditFirstAndKeepsTheNumber) {
  field(LineEditNumber).setBoundValue(1.0, false);
  focusIn();
  type("8");
  field_->setBoundPropertyEnabled(false, true);
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(text(), "");
  EXPECT_TRUE(field_->getLineEditRef()->isReadOnly());
  EXPECT_EQ(field_->getLineEditRef()->focusPolicy(), Qt::NoFocus);
  EXPECT_DOUBLE_EQ(field_->boundValue().toDouble(), 8.0);

  field_->setBoundPropertyEnabled(true, false);
  EXPECT_FALSE(field_->getLineEditRef()->isReadOnly());
  EXPECT_EQ(field_->getLineEditRef()->focusPolicy(), Qt::StrongFocus);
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
  EXPECT_EQ(field_->getLineEditRef()->styleSheet(),
            "QLineEdit { border: none; border-bottom: 0.5px solid #aaaaaa; color: #000000; "
            "font-family: \"Gotham\"; } "
            "QLineEdit:disabled { border: none; border-bottom: 0.5px solid #aaaaaa; "
            "color: #aaaaaa; }");
  field(LineEditText).onAppThemeChanged(UiTypes::UiTheme(0));
  EXPECT_EQ(field_->getLineEditRef()->styleSheet(),
            "QLineEdit { border: none; border-bottom: 0.5px solid #777777; color: #FFFFFF; } "
            "QLineEdit:disabled { border: none; border-bottom: 0.5px solid #575757; "
            "color: #575757; }");
}

TEST_F(LineEditProperty, TestToolTypesIntoTheFieldAndTheFocusLossCommits) {
  LogCapture log;
  field(LineEditLength, 0.0, 100.0).setBoundValue(1.0, false);
  field_->setProperty("squish_has_focus", true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(field_->property("squish_has_focus").toBool());
  field_->setProperty("squish_display_value", QString("12.5"));
  EXPECT_EQ(field_->property("squish_display_value").toString(), "12.5");
  EXPECT_DOUBLE_EQ(field_->property("squish_bound_value").toDouble(), 1.0);
  field_->setProperty("squish_has_focus", false);

  ASSERT_EQ(listener_.kinds(), (std::vector<int>{1, 0, 2}));
  EXPECT_DOUBLE_EQ(listener_.events[1].value.toDouble(), 12.5);
  EXPECT_EQ(field_->property("squish_display_value").toString(), "12.50");

  field_->setProperty("squish_display_value", 3);
  EXPECT_TRUE(log.waitFor("QVariant is not of type String expected by API."));
  EXPECT_EQ(text(), "12.50");
}

}  // namespace
}  // namespace vornsys
