/*
 * Checks the settings value types on their own, with no settings file: the text conversions that
 * turn themes, toolbar positions and units into the words a file holds and back, the change
 * signals of the UI and unit settings objects, access to their values through Qt properties, and
 * the defaults of the logging and window records. Each test builds its own objects, so the tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include "src/data/Settings/LoggingSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UiTypes.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/data/Settings/WindowSettings.h"

namespace vornsys {
namespace {

TEST(SettingsTextsTest, TextsReadBackWithoutRegardToCase) {
  UiTypes::UiTheme theme = UiTypes::Day;
  // "NIGHT" and "day" both map to their themes, so the parser compares without regard to case; a
  // true return means the output was written.
  EXPECT_TRUE(UiTypes::themeFromString("NIGHT", &theme));
  EXPECT_EQ(theme, UiTypes::Night);
  EXPECT_TRUE(UiTypes::themeFromString("day", &theme));
  EXPECT_EQ(theme, UiTypes::Day);

  UiTypes::ToolbarPosition position = UiTypes::Top;
  EXPECT_TRUE(UiTypes::toolbarPositionFromString("right", &position));
  EXPECT_EQ(position, UiTypes::Right);

  UnitSettings::MeasurementType measurement = UnitSettings::Metric;
  EXPECT_TRUE(UnitSettings::measurementUnitsFromString("imperial", &measurement));
  EXPECT_EQ(measurement, UnitSettings::Imperial);

  UnitSettings::TemperatureType temperature = UnitSettings::Fahrenheit;
  // Lower-case "c" matches the "C" that temperatureUnitsToString writes (checked below), so the
  // one-letter texts also read without regard to case.
  EXPECT_TRUE(UnitSettings::temperatureUnitsFromString("c", &temperature));
  EXPECT_EQ(temperature, UnitSettings::Celsius);
}

TEST(SettingsTextsTest, UnknownTextOrNullOutputLeavesTheValueAlone) {
  UiTypes::UiTheme theme = UiTypes::Day;
  // "Dark" names no theme: the call returns false and theme keeps Day, so a caller can preset a
  // default and rely on it when the text is unknown.
  EXPECT_FALSE(UiTypes::themeFromString("Dark", &theme));
  EXPECT_EQ(theme, UiTypes::Day);
  // A null output pointer makes even a known text return false, so nothing is written anywhere.
  EXPECT_FALSE(UiTypes::themeFromString("Night", nullptr));
  UiTypes::ToolbarPosition position = UiTypes::Right;
  // "Left" has no matching position; only the texts of Top and Right are checked to read back.
  EXPECT_FALSE(UiTypes::toolbarPositionFromString("Left", &position));
  EXPECT_EQ(position, UiTypes::Right);
  UnitSettings::TemperatureType temperature = UnitSettings::Celsius;
  EXPECT_FALSE(UnitSettings::temperatureUnitsFromString("K", &temperature));
  EXPECT_EQ(temperature, UnitSettings::Celsius);
}

TEST(SettingsTextsTest, ValuesWriteAsTheirFileTexts) {
  EXPECT_EQ(UiTypes::themeToString(UiTypes::Night), "Night");
  EXPECT_EQ(UiTypes::themeToString(UiTypes::Day), "Day");
  EXPECT_EQ(UiTypes::toolbarPositionToString(UiTypes::Top), "Top");
  EXPECT_EQ(UiTypes::toolbarPositionToString(UiTypes::Right), "Right");
  EXPECT_EQ(UnitSettings::measurementUnitsToString(UnitSettings::Metric), "Metric");
  EXPECT_EQ(UnitSettings::measurementUnitsToString(UnitSettings::Imperial), "Imperial");
  // Temperatures are written as single letters, "C" and "F", while measurements are written as
  // whole words.
  EXPECT_EQ(UnitSettings::temperatureUnitsToString(UnitSettings::Celsius), "C");
  EXPECT_EQ(UnitSettings::temperatureUnitsToString(UnitSettings::Fahrenheit), "F");
  // Values without a text write nothing.
  EXPECT_TRUE(UiTypes::themeToString(static_cast<UiTypes::UiTheme>(7)).isEmpty());
  EXPECT_TRUE(UiTypes::toolbarPositionToString(static_cast<UiTypes::ToolbarPosition>(2)).isEmpty());
}

TEST(UiSettingsTest, DefaultsAreTopAndDay) {
  UiSettings settings;
  EXPECT_EQ(settings.getToolbarPosition(), UiTypes::Top);
  EXPECT_EQ(settings.getTheme(), UiTypes::Day);
}

TEST(UiSettingsTest, OnlyRealChangesAreAnnouncedValueSignalFirst) {
  UiSettings settings;
  QStringList order;
  QObject::connect(&settings, &UiSettings::themeChanged, [&] { order << "theme"; });
  QObject::connect(&settings, &UiSettings::toolbarPositionChanged, [&] { order << "position"; });
  QObject::connect(&settings, &UiSettings::settingsChanged, [&] { order << "settings"; });
  // Setting the value already held, Day and Top here, sends no signal, which is why the order list
  // is still empty after these two calls.
  settings.setTheme(UiTypes::Day);
  settings.setToolbarPosition(UiTypes::Top);
  EXPECT_TRUE(order.isEmpty());
  settings.setTheme(UiTypes::Night);
  EXPECT_EQ(settings.getTheme(), UiTypes::Night);
  settings.setToolbarPosition(UiTypes::Right);
  EXPECT_EQ(settings.getToolbarPosition(), UiTypes::Right);
  // Each real change sends its own value signal first and then settingsChanged once, so two
  // changes give four entries in this order.
  EXPECT_EQ(order, QStringList({"theme", "settings", "position", "settings"}));
}

TEST(UnitSettingsTest, DefaultsAreMetricAndCelsiusAndChangesAreAnnounced) {
  UnitSettings settings;
  EXPECT_EQ(settings.getMeasurementUnits(), UnitSettings::Metric);
  EXPECT_EQ(settings.getTemperatureUnits(), UnitSettings::Celsius);
  QStringList order;
  QObject::connect(&settings, &UnitSettings::measurementUnitsChanged, [&] { order << "measurement"; });
  QObject::connect(&settings, &UnitSettings::temperatureUnitsChanged, [&] { order << "temperature"; });
  QObject::connect(&settings, &UnitSettings::settingsChanged, [&] { order << "settings"; });
  settings.setMeasurementUnits(UnitSettings::Metric);
  settings.setTemperatureUnits(UnitSettings::Fahrenheit);
  // The second Fahrenheit is no change and adds nothing: the expected list holds one temperature
  // entry, and the Metric call before it none.
  settings.setTemperatureUnits(UnitSettings::Fahrenheit);
  settings.setMeasurementUnits(UnitSettings::Imperial);
  EXPECT_EQ(order, QStringList({"temperature", "settings", "measurement", "settings"}));
}

TEST(SettingsPropertiesTest, ValuesAreReachableThroughTheMetaObject) {
  UiSettings ui;
  // setProperty returns true only for a declared property, so this also shows that "theme",
  // "temperatureUnits" and "logFilesToKeep" are declared; enum values go in through
  // QVariant::fromValue.
  EXPECT_TRUE(ui.setProperty("theme", QVariant::fromValue(UiTypes::Night)));
  EXPECT_EQ(ui.getTheme(), UiTypes::Night);
  EXPECT_EQ(ui.property("toolbarPosition").value<UiTypes::ToolbarPosition>(), UiTypes::Top);
  UnitSettings units;
  EXPECT_TRUE(units.setProperty("temperatureUnits", QVariant::fromValue(UnitSettings::Fahrenheit)));
  EXPECT_EQ(units.getTemperatureUnits(), UnitSettings::Fahrenheit);
  LoggingSettings logging;
  // A plain int 3 is accepted for logFilesToKeep without wrapping it in a QVariant by hand.
  EXPECT_TRUE(logging.setProperty("logFilesToKeep", 3));
  EXPECT_EQ(logging.getLogFilesToKeep(), 3);
  EXPECT_EQ(logging.property("loggingLevel").value<LogLevel::LogLevelType>(), LogLevel::Error);
}

TEST(LoggingSettingsTest, DefaultsAndPlainStores) {
  LoggingSettings settings;
  EXPECT_EQ(settings.getLoggingLevel(), LogLevel::Error);
  EXPECT_FALSE(settings.getLoggingWindowEnabled());
  EXPECT_EQ(settings.getLogFilesToKeep(), 10);
  // The default log folder is the application-data folder, the native separator, then "Logs".
  EXPECT_EQ(settings.getLogFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + "Logs");
  settings.setLoggingLevel(LogLevel::Warning);
  settings.setLoggingWindowEnabled(true);
  // The path is stored as given and read back unchanged.
  settings.setLogFilePath("/tmp/elsewhere");
  EXPECT_EQ(settings.getLoggingLevel(), LogLevel::Warning);
  EXPECT_TRUE(settings.getLoggingWindowEnabled());
  EXPECT_EQ(settings.getLogFilePath(), "/tmp/elsewhere");
}

TEST(WindowSettingsTest, DefaultRecordIsUnplacedAndMaximised) {
  WindowSettings record;
  // A default record has -1 for x and y and is maximised on screen 0; these are the values the
  // settings file writes for a window with no stored placement.
  EXPECT_EQ(record.x(), -1);
  EXPECT_EQ(record.y(), -1);
  EXPECT_EQ(record.screenNumber(), 0);
  EXPECT_TRUE(record.isMaximized());
  EXPECT_TRUE(record.objectName().isEmpty());
  EXPECT_TRUE(record.screenConfig().isEmpty());
  record.setObjectName("vornsys__MainWindow");
  // A negative x such as -200 is kept as set, not clamped.
  record.setX(-200);
  // Copying a record carries its object name and position along, so records can be passed and
  // stored by value.
  WindowSettings copy = record;
  EXPECT_EQ(copy.objectName(), "vornsys__MainWindow");
  EXPECT_EQ(copy.x(), -200);
}

}  // namespace
}  // namespace vornsys
