// The application settings panels with their adapters over the real settings file in the
// isolated application-data folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/Adapters/AppSettingsAdapter.h"
#include "src/views/Dashboard/ApplicationSettingsControl.h"
#include "src/views/GridControl/BindableProperty.h"

namespace vornsys {
namespace {

// Ui and Units go through the one AppSettings instance, so both panels, both adapters and the
// tests all read and write the same settings.
UiSettings* Ui() { return AppSettings::Instance()->GetUiSettings(); }
UnitSettings* Units() { return AppSettings::Instance()->GetUnitSettings(); }

// Reads the settings file as it is on disk; if it cannot be opened the result is an empty array,
// and the contains() checks then fail.
QByteArray FileBytes() {
  QFile file(AppSettings::FilePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The two panels stand for the start page and the settings dialog, each with its own adapter; a
// value committed in one is read back from the other.
class ApplicationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset runs before the adapters exist, so each panel first shows Night, Top, Metric and
    // Celsius.
    Reset();
    startAdapter_ = std::make_unique<AppSettingsAdapter>(&startPanel_, nullptr);
    dialogAdapter_ = std::make_unique<AppSettingsAdapter>(&dialogPanel_, nullptr);
  }
  void TearDown() override {
    // The adapters go before Reset restores the defaults for the next test.
    startAdapter_.reset();
    dialogAdapter_.reset();
    Reset();
  }
  static void Reset() {
    Ui()->setTheme(UiTypes::Night);
    Ui()->setToolbarPosition(UiTypes::Top);
    Units()->setMeasurementUnits(UnitSettings::Metric);
    Units()->setTemperatureUnits(UnitSettings::Celsius);
  }
  static QVariant Shown(ApplicationSettingsControl& panel, const char* name) {
    return panel.findProperty(name)->boundValue();
  }
  // Passing true to setBoundValue acts as a user's commit, which the adapter turns into a setting
  // change.
  static void Commit(ApplicationSettingsControl& panel, const char* name, bool value) {
    panel.findProperty(name)->setBoundValue(value, true);
  }

  ApplicationSettingsControl startPanel_;
  ApplicationSettingsControl dialogPanel_;
  std::unique_ptr<AppSettingsAdapter> startAdapter_;
  std::unique_ptr<AppSettingsAdapter> dialogAdapter_;
};

TEST_F(ApplicationSettingsTest, ChoosingLightSavesTheFileAndTheCurrentValueLeavesItAlone) {
  // Under Night the ColorTheme switch is off; switching it on selects Day, as the next checks
  // show.
  ASSERT_FALSE(Shown(startPanel_, "ColorTheme").toBool());
  Commit(startPanel_, "ColorTheme", true);
  EXPECT_EQ(Ui()->getTheme(), UiTypes::Day);
  EXPECT_TRUE(FileBytes().contains("<Theme>Day</Theme>"));
  EXPECT_TRUE(Shown(dialogPanel_, "ColorTheme").toBool());

  // Mark the file: any save would rewrite it without the mark.
  {
    QFile file(AppSettings::FilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("<!-- untouched -->\n");
  }
  const QByteArray before = FileBytes();
  QSignalSpy themes(Ui(), &UiSettings::themeChanged);
  // Both panels commit Day, the theme already stored; neither may save the file nor emit
  // themeChanged.
  Commit(startPanel_, "ColorTheme", true);
  Commit(dialogPanel_, "ColorTheme", true);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(themes.count(), 0);
}

TEST_F(ApplicationSettingsTest, EachSwitchWritesItsSettingAndBothPanelsFollow) {
  // Switched on, MeasurementUnits means Imperial and TemperatureUnits means Fahrenheit; switched
  // off, temperature is back to Celsius, so only the measurement is checked in the file.
  Commit(startPanel_, "MeasurementUnits", true);
  EXPECT_EQ(Units()->getMeasurementUnits(), UnitSettings::Imperial);
  EXPECT_TRUE(Shown(dialogPanel_, "MeasurementUnits").toBool());
  Commit(dialogPanel_, "TemperatureUnits", true);
  EXPECT_EQ(Units()->getTemperatureUnits(), UnitSettings::Fahrenheit);
  EXPECT_TRUE(Shown(startPanel_, "TemperatureUnits").toBool());
  Commit(startPanel_, "TemperatureUnits", false);
  EXPECT_EQ(Units()->getTemperatureUnits(), UnitSettings::Celsius);
  EXPECT_TRUE(FileBytes().contains("<Measurement>Imperial</Measurement>"));
}

TEST_F(ApplicationSettingsTest, TheHiddenToolBarSwitchFollowsTheStoredPosition) {
  EXPECT_FALSE(Shown(startPanel_, "ToolbarLocation").toBool());
  // The ToolbarLocation widget has no parent, so it is not placed in the panel, yet its bound
  // value still follows the setting.
  EXPECT_EQ(startPanel_.findProperty("ToolbarLocation")->getWidget()->parentWidget(), nullptr);
  // Changed directly rather than from a panel, the position still reaches both panels: Right reads
  // as on, Top as off.
  Ui()->setToolbarPosition(UiTypes::Right);
  EXPECT_TRUE(Shown(startPanel_, "ToolbarLocation").toBool());
  EXPECT_TRUE(Shown(dialogPanel_, "ToolbarLocation").toBool());
}

TEST_F(ApplicationSettingsTest, FocusAndPreviewEventsChangeNoSetting) {
  QSignalSpy themes(Ui(), &UiSettings::themeChanged);
  // Only commits write settings; these three events, handed straight to the adapter, leave the
  // theme at Night and emit nothing.
  for (BoundPropertyEvent event : {PropertyFocusGained, PropertyFocusLost, PropertyValuePreview}) {
    startAdapter_->onBoundPropertyChanged(event, "ColorTheme", true);
  }
  EXPECT_EQ(themes.count(), 0);
  EXPECT_EQ(Ui()->getTheme(), UiTypes::Night);
}

}  // namespace
}  // namespace vornsys
