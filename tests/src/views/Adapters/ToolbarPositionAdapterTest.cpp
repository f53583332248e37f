/*
 * Checks that the toolbar-position adapter relays changes of the app-wide UI setting to its
 * listeners. A recording listener tags each notification with its own id and appends it to one
 * vector shared by all listeners, so the tests can compare the order of calls across listeners.
 * Duplicate and null registrations are expected to add no calls. An unchanged setting is expected
 * to notify no one, while an explicit broadcast still does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/GridControl/IToolbarPositionListener.h"

namespace vornsys {
namespace {

struct Call {
  int listener;
  UiTypes::ToolbarPosition position;
  // Equality lets a whole recorded sequence be checked with one EXPECT_EQ, order included.
  bool operator==(const Call& other) const { return listener == other.listener && position == other.position; }
};

class RecordingListener : public IToolbarPositionListener {
 public:
  RecordingListener(int id, std::vector<Call>* calls) : id_(id), calls_(calls) {}
  void onToolbarPositionChanged(const UiTypes::ToolbarPosition& position) override {
    calls_->push_back({id_, position});
  }

 private:
  int id_;
  std::vector<Call>* calls_;
};

class ToolbarPositionAdapterTest : public ::testing::Test {
 protected:
  // The settings object is shared app-wide, so Top is restored before each test and after it; this
  // makes Top the unchanged value and Right a real change.
  void SetUp() override { settings()->setToolbarPosition(UiTypes::Top); }
  void TearDown() override { settings()->setToolbarPosition(UiTypes::Top); }
  static UiSettings* settings() { return AppSettings::Instance()->GetUiSettings(); }

  ToolbarPositionAdapter adapter_;
  std::vector<Call> calls_;
  RecordingListener a_{1, &calls_}, b_{2, &calls_};
};

TEST_F(ToolbarPositionAdapterTest, SettingChangesReachListenersInRegistrationOrder) {
  adapter_.addListener(&a_);
  adapter_.addListener(nullptr);
  adapter_.addListener(&b_);
  // The null entry and this second add of a_ are expected to give no extra call: one call per
  // listener.
  adapter_.addListener(&a_);
  settings()->setToolbarPosition(UiTypes::Right);
  EXPECT_EQ(calls_, (std::vector<Call>{{1, UiTypes::Right}, {2, UiTypes::Right}}));
  EXPECT_EQ(adapter_.position(), UiTypes::Right);

  calls_.clear();
  adapter_.removeListener(nullptr);
  adapter_.removeListener(&a_);
  adapter_.removeListener(&a_);
  settings()->setToolbarPosition(UiTypes::Top);
  EXPECT_EQ(calls_, (std::vector<Call>{{2, UiTypes::Top}}));
}

TEST_F(ToolbarPositionAdapterTest, UnchangedPositionTriggersNothingButExplicitBroadcastDoes) {
  adapter_.addListener(&a_);
  // SetUp already stored Top, so this write is no change.
  settings()->setToolbarPosition(UiTypes::Top);
  EXPECT_TRUE(calls_.empty());
  adapter_.handlePositionChanged();
  EXPECT_EQ(calls_, (std::vector<Call>{{1, UiTypes::Top}}));
}

TEST_F(ToolbarPositionAdapterTest, ChangeWithoutListenersOnlyChangesTheSetting) {
  settings()->setToolbarPosition(UiTypes::Right);
  EXPECT_EQ(adapter_.position(), UiTypes::Right);
  adapter_.addListener(&a_);  // registering does not tell the listener
  EXPECT_TRUE(calls_.empty());
}

TEST(ToolbarPositionAdapterInstanceTest, InstanceIsOneObject) {
  EXPECT_NE(ToolbarPositionAdapter::instance(), nullptr);
  EXPECT_EQ(ToolbarPositionAdapter::instance(), ToolbarPositionAdapter::instance());
}

}  // namespace
}  // namespace vornsys
