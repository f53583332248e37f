/*
 * Checks that AppThemeAdapter, once configured with the application, follows the process-wide UI
 * settings: it keeps the current theme, sets the application's style sheet to the one
 * BuildAppStyleSheet builds for that theme, and notifies its listeners in registration order. Each
 * test gets a fresh adapter, three recording listeners that share one call log, and settings reset
 * to Day before and after. The tests cover a null application, listener order and duplicates,
 * unchanged themes, an unknown theme value, unconfigure, and the shared instance.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <stdexcept>
#include <vector>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/Adapters/AppStyleSheet.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/GridControl/IAppThemeListener.h"

namespace vornsys {
namespace {

// Records which listener was told what, in the order they were told.
struct Call {
  // Id of the listener that made the call, 1 to 3 for the fixture's listeners, so one shared
  // vector shows which listener was told and in what order.
  int listener;
  UiTypes::UiTheme theme;
  // Needed so EXPECT_EQ can compare whole vectors of calls, order included.
  bool operator==(const Call& other) const { return listener == other.listener && theme == other.theme; }
};

class RecordingListener : public IAppThemeListener {
 public:
  RecordingListener(int id, std::vector<Call>* calls) : id_(id), calls_(calls) {}
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override { calls_->push_back({id_, theme}); }

 private:
  int id_;
  // Not owned: it points at the fixture's calls_, which is declared before the listeners, so it is
  // built before them and destroyed after them.
  std::vector<Call>* calls_;
};

// Each test gets its own adapter (it follows the process-wide settings while it lives)
// and starts and ends with the Day theme in the settings.
class AppThemeAdapterTest : public ::testing::Test {
 protected:
  // The settings are shared by the whole process, so a Night theme left by another test would
  // otherwise change what configure picks up.
  void SetUp() override { settings()->setTheme(UiTypes::Day); }
  // TearDown runs before the members are destroyed, so if the adapter is still configured and
  // notifies the listeners here, they and calls_ are still alive.
  void TearDown() override {
    settings()->setTheme(UiTypes::Day);
    // Tests that configure leave the built sheet on the application; clearing it keeps that sheet
    // out of later tests.
    qApp->setStyleSheet(QString());
  }
  static UiSettings* settings() { return AppSettings::Instance()->GetUiSettings(); }

  AppThemeAdapter adapter_;
  std::vector<Call> calls_;
  RecordingListener a_{1, &calls_}, b_{2, &calls_}, c_{3, &calls_};
};

// A listener added before configure is told the settings' theme once, as part of configure itself.
TEST_F(AppThemeAdapterTest, ConfigureStylesTheApplicationForTheSettingsTheme) {
  settings()->setTheme(UiTypes::Night);
  adapter_.addListener(&a_);
  adapter_.configure(qApp);
  EXPECT_EQ(adapter_.currentTheme(), UiTypes::Night);
  EXPECT_EQ(qApp->styleSheet(), BuildAppStyleSheet(UiTypes::Night));
  EXPECT_EQ(calls_, (std::vector<Call>{{1, UiTypes::Night}}));
  // The default font names the quoted family only; the interface face is found by it.
  EXPECT_EQ(QApplication::font().family(), QString("\"Gotham\""));
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), QString("Gotham"));
}

// The adapter starts at Day and does not read the settings until configure.
TEST_F(AppThemeAdapterTest, ThemeIsDayBeforeConfigureWhateverTheSettingsHold) {
  settings()->setTheme(UiTypes::Night);
  EXPECT_EQ(adapter_.currentTheme(), UiTypes::Day);
}

// A null application throws a logic_error with this exact text, and the adapter does not start
// following the settings: a later change reaches no listener and the theme stays Day.
TEST_F(AppThemeAdapterTest, ConfigureWithoutApplicationThrowsAndDoesNotFollowTheSettings) {
  adapter_.addListener(&a_);
  try {
    adapter_.configure(nullptr);
    FAIL() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "AppThemeAdapter received a null reference");
  }
  settings()->setTheme(UiTypes::Night);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(adapter_.currentTheme(), UiTypes::Day);
}

// Both add and remove ignore null, and a listener added twice keeps its first place, so the change
// from Day to Night reaches 1, 2 and 3 once each.
TEST_F(AppThemeAdapterTest, ListenersAreToldInRegistrationOrderOncePerChange) {
  adapter_.configure(qApp);
  adapter_.addListener(&a_);
  adapter_.addListener(nullptr);
  adapter_.addListener(&b_);
  adapter_.addListener(&a_);  // already there: stays first
  adapter_.addListener(&c_);
  adapter_.removeListener(nullptr);
  settings()->setTheme(UiTypes::Night);
  EXPECT_EQ(calls_, (std::vector<Call>{{1, UiTypes::Night}, {2, UiTypes::Night}, {3, UiTypes::Night}}));

  calls_.clear();
  adapter_.removeListener(&a_);
  adapter_.addListener(&a_);  // moves to the end
  RecordingListener stranger(9, &calls_);
  // Removing a listener that was never added changes nothing; after a_ is removed and added again,
  // the order is 2, 3, 1.
  adapter_.removeListener(&stranger);
  settings()->setTheme(UiTypes::Day);
  EXPECT_EQ(calls_, (std::vector<Call>{{2, UiTypes::Day}, {3, UiTypes::Day}, {1, UiTypes::Day}}));
}

// Setting the theme the adapter already has notifies nobody; handleThemeChanged and
// fireEventListener each notify anyway, one call apiece.
TEST_F(AppThemeAdapterTest, UnchangedThemeTriggersNothingButExplicitBroadcastDoes) {
  adapter_.configure(qApp);
  adapter_.addListener(&a_);
  settings()->setTheme(UiTypes::Day);
  EXPECT_TRUE(calls_.empty());
  adapter_.handleThemeChanged();
  EXPECT_EQ(calls_, (std::vector<Call>{{1, UiTypes::Day}}));
  adapter_.fireEventListener();
  EXPECT_EQ(calls_.size(), 2u);
}

// The sheet after going to Night and back equals the first Day sheet exactly, so switching leaves
// nothing of the Night sheet behind.
TEST_F(AppThemeAdapterTest, DayToNightToDayRestoresTheSheetExactly) {
  adapter_.configure(qApp);
  const QString day = qApp->styleSheet();
  EXPECT_EQ(day, BuildAppStyleSheet(UiTypes::Day));
  settings()->setTheme(UiTypes::Night);
  EXPECT_EQ(qApp->styleSheet(), BuildAppStyleSheet(UiTypes::Night));
  settings()->setTheme(UiTypes::Day);
  EXPECT_EQ(qApp->styleSheet(), day);
}

// The listener gets the raw value 7 unchanged, while the sheet is built as it is for Night.
TEST_F(AppThemeAdapterTest, UnknownThemeValueIsStyledAsNight) {
  adapter_.configure(qApp);
  adapter_.addListener(&a_);
  settings()->setTheme(static_cast<UiTypes::UiTheme>(7));
  EXPECT_EQ(qApp->styleSheet(), BuildAppStyleSheet(UiTypes::Night));
  EXPECT_EQ(calls_, (std::vector<Call>{{1, static_cast<UiTypes::UiTheme>(7)}}));
}

// After unconfigure, a settings change reaches no listener and the theme stays at the Day it had.
TEST_F(AppThemeAdapterTest, UnconfigureStopsFollowingTheSettings) {
  adapter_.configure(qApp);
  adapter_.addListener(&a_);
  adapter_.unconfigure();
  settings()->setTheme(UiTypes::Night);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(adapter_.currentTheme(), UiTypes::Day);
}

// The shared instance is a separate object from the fixture's adapter_; each call returns the same
// non-null pointer.
TEST(AppThemeAdapterInstanceTest, InstanceIsOneObject) {
  EXPECT_NE(AppThemeAdapter::instance(), nullptr);
  EXPECT_EQ(AppThemeAdapter::instance(), AppThemeAdapter::instance());
}

}  // namespace
}  // namespace vornsys
