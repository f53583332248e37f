/*
 * Tests ProjectSettings: its defaults, what clear() restores and which signals it emits, that
 * setters signal only when the stored value changes, how notes are stored and that listeners
 * cannot undo a clear. SignalLog connects to each signal and appends a short name, so a test can
 * compare the exact order of emissions; Take returns that list and empties it between steps.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <cmath>

#include "src/data/Project/ProjectSettings.h"

using namespace vornsys;

namespace {

// Records every signal of the settings by name, in order.
class SignalLog : public QObject {
 public:
  explicit SignalLog(ProjectSettings& s) {
    connect(&s, &ProjectSettings::airAbsorptionEnabledChanged, this, [this] { names << "air"; });
    connect(&s, &ProjectSettings::temperatureChanged, this, [this] { names << "temperature"; });
    connect(&s, &ProjectSettings::humidityChanged, this, [this] { names << "humidity"; });
    connect(&s, &ProjectSettings::zoomIsPairedChanged, this,
            [this](ProjectSettings::Tab tab) { names << QString("paired%1").arg(tab); });
    connect(&s, &ProjectSettings::settingsChanged, this, [this] { names << "settings"; });
    connect(&s, &ProjectSettings::throwLinesChanged, this, [this] { names << "throw"; });
  }
  QStringList Take() {
    QStringList taken = names;
    names.clear();
    return taken;
  }
  QStringList names;
};

}  // namespace

TEST(ProjectSettingsTest, DefaultsAndClearRestoresThem) {
  ProjectSettings s;
  // One check of every default, run on a new object and again after clear.
  auto expectDefaults = [&s] {
    EXPECT_TRUE(s.version().isNull());
    EXPECT_TRUE(s.notes().isNull());
    EXPECT_FALSE(s.airAbsorptionEnabled());
    EXPECT_EQ(s.temperature(), 22.0);
    EXPECT_EQ(s.humidity(), 50.0);
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(s.viewZoom(ProjectSettings::View(v)), 60.0);
      EXPECT_EQ(s.viewCameraTranslation(ProjectSettings::View(v)), math::Vec3());
    }
    EXPECT_TRUE(s.zoomIsPaired(ProjectSettings::Tab0));
    EXPECT_TRUE(s.zoomIsPaired(ProjectSettings::Tab1));
    EXPECT_FALSE(s.splAutocalculate());
    EXPECT_TRUE(s.splVisible());
    EXPECT_EQ(s.splOctaveMode(), SplTypes::VocalBands);
    EXPECT_EQ(s.splFrequencyCenter(), 1000.0);
    EXPECT_EQ(s.splLowValue(), 80.0);
    EXPECT_EQ(s.splHighValue(), 112.0);
    EXPECT_TRUE(s.splAutoAdjustRange());
    EXPECT_TRUE(s.splRelative());
    EXPECT_EQ(s.splResolution(), 1.0);
    EXPECT_TRUE(s.throwLinesVisible());
    EXPECT_EQ(s.earHeight(), 1.0);
  };
  expectDefaults();

  s.setVenue("Hall");
  s.setTemperature(30);
  s.setViewZoom(ProjectSettings::View2, 10);
  s.setZoomIsPaired(ProjectSettings::Tab1, false);
  s.setSplLowValue(70);
  s.setThrowLinesVisible(false);
  s.setSplAutocalculate(true);

  // Connected only after the setters, so just the signals from clear are recorded.
  SignalLog log(s);
  s.clear();
  // Clear emits throw, the pairing signal for both tabs and one settings signal, but no
  // temperature signal although temperature changed.
  EXPECT_EQ(log.Take(), (QStringList{"throw", "paired0", "paired1", "settings"}));
  expectDefaults();
}

// The named defaults are the values a new project starts with and clear() goes back to.
TEST(ProjectSettingsTest, ClearRestoresTheNamedAcousticDefaults) {
  EXPECT_FALSE(ProjectSettings::DEFAULT_AIRLOSS);
  EXPECT_EQ(ProjectSettings::DEFAULT_TEMPERATURE, 22.0);
  EXPECT_EQ(ProjectSettings::DEFAULT_HUMIDITY, 50.0);
  EXPECT_EQ(ProjectSettings::DEFAULT_EAR_HEIGHT, 1.0);

  ProjectSettings s;
  s.setAirAbsorptionEnabled(true);
  s.setTemperature(35.0);
  s.setHumidity(80.0);
  s.setEarHeight(1.7);
  s.clear();
  EXPECT_EQ(s.airAbsorptionEnabled(), ProjectSettings::DEFAULT_AIRLOSS);
  EXPECT_EQ(s.temperature(), ProjectSettings::DEFAULT_TEMPERATURE);
  EXPECT_EQ(s.humidity(), ProjectSettings::DEFAULT_HUMIDITY);
  EXPECT_EQ(s.earHeight(), ProjectSettings::DEFAULT_EAR_HEIGHT);
}

TEST(ProjectSettingsTest, SettersSignalOnlyRealChanges) {
  ProjectSettings s;
  SignalLog log(s);

  // Temperature is compared fuzzily, so a change of 1e-15 emits nothing.
  s.setTemperature(22.0 + 1e-15);  // fuzzy-equal to the default
  EXPECT_TRUE(log.Take().isEmpty());
  s.setTemperature(22.5);
  EXPECT_EQ(log.Take(), (QStringList{"temperature", "settings"}));
  s.setHumidity(45.5);
  EXPECT_EQ(log.Take(), (QStringList{"humidity", "settings"}));
  s.setAirAbsorptionEnabled(true);
  EXPECT_EQ(log.Take(), (QStringList{"air", "settings"}));

  // Ear height is compared exactly, so the same tiny change emits settings, with no dedicated
  // signal for it.
  s.setEarHeight(1.0 + 1e-15);  // exact comparison
  EXPECT_EQ(log.Take(), (QStringList{"settings"}));
  // NaN never compares equal, so each of the two calls signals.
  s.setEarHeight(std::nan(""));
  s.setEarHeight(std::nan(""));  // NaN never equals itself
  EXPECT_EQ(log.Take(), (QStringList{"settings", "settings"}));

  // These SPL setters store their values but emit none of the logged signals.
  s.setSplLowValue(70.0);
  s.setSplResolution(0.5);
  EXPECT_EQ(s.splLowValue(), 70.0);
  EXPECT_TRUE(log.Take().isEmpty());

  // Out-of-range view 4 and tab 2 emit nothing; their getters return 0 and false.
  s.setViewZoom(ProjectSettings::View(4), 5);
  s.setZoomIsPaired(ProjectSettings::Tab(2), false);
  EXPECT_TRUE(log.Take().isEmpty());
  EXPECT_EQ(s.viewZoom(ProjectSettings::View(4)), 0.0);
  EXPECT_FALSE(s.zoomIsPaired(ProjectSettings::Tab(2)));

  s.setViewCameraTranslation(ProjectSettings::View1, math::Vec3(1, 0, 0));
  EXPECT_EQ(log.Take(), (QStringList{"settings"}));
  s.setZoomIsPaired(ProjectSettings::Tab0, false);
  EXPECT_EQ(log.Take(), (QStringList{"paired0", "settings"}));
}

TEST(ProjectSettingsTest, NotesStoreLineFeedsAndCompareBeforeConverting) {
  ProjectSettings s;
  SignalLog log(s);
  // CRLF is stored as a bare line feed.
  s.setNotes("a\r\nb");
  EXPECT_EQ(s.notes(), "a\nb");
  // The comparison uses the text as passed, so "a\r\nb" differs from the stored "a\nb" and signals
  // again, while "a\nb" matches and stays silent.
  s.setNotes("a\r\nb");  // differs from the stored LF form
  s.setNotes("a\nb");    // equals it
  EXPECT_EQ(log.Take(), (QStringList{"settings", "settings"}));
}

TEST(ProjectSettingsTest, ListenersCannotChangePairingWhileClearing) {
  ProjectSettings s;
  s.setZoomIsPaired(ProjectSettings::Tab0, false);
  // The listener tries to unpair and change zoom while clear runs; afterwards both tabs are paired
  // and zoom is back at 60.
  QObject::connect(&s, &ProjectSettings::zoomIsPairedChanged, &s, [&s](ProjectSettings::Tab tab) {
    s.setZoomIsPaired(tab, false);
    s.setViewZoom(ProjectSettings::View0, 1.0);
  });
  s.clear();
  EXPECT_TRUE(s.zoomIsPaired(ProjectSettings::Tab0));
  EXPECT_TRUE(s.zoomIsPaired(ProjectSettings::Tab1));
  EXPECT_EQ(s.viewZoom(ProjectSettings::View0), 60.0);
}
