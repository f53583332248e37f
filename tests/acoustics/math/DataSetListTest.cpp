/*
 * Tests DataSetList's listener bookkeeping, its counting of calculation steps into one reported
 * start and end, its cancel reporting, its keeping of one data record per id, and a listener
 * removing itself from inside a callback. Each test drives the list through its public calls and
 * compares a Recorder's call string.
 */
#include <gtest/gtest.h>

#include <string>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/math/DataSetList.h"

namespace vornsys::acoustics {
namespace {

// Records each callback as letters, so one string comparison checks a whole call sequence: S for a
// start, E for a normal end, C for a cancelled end, and D followed by the id for data.
struct Recorder : CalcListener {
  std::string calls;
  DataSetList* unregisterFrom = nullptr;
  void OnCalcStart() override { calls += "S"; }
  void OnCalcEnd(bool cancelled) override { calls += cancelled ? "C" : "E"; }
  void OnData(std::uint64_t id) override {
    calls += "D" + std::to_string(id);
    // When unregisterFrom is set, the listener removes itself during its first OnData, so it gets
    // no later data calls.
    if (unregisterFrom != nullptr) unregisterFrom->removeCalcDataListener(this);
  }
};

// Two nested starts report one S. Only the second end, which brings the count back to zero,
// reports E. The duplicate and the null registration add no calls.
TEST(DataSetList, StepsBecomeOneStartAndOneEnd) {
  DataSetList list;
  Recorder r;
  list.addCalcDataListener(&r);
  list.addCalcDataListener(&r);  // registered once
  list.addCalcDataListener(nullptr);
  list.onCalcStepStart();
  list.onCalcStepStart();
  list.onCalcStepEnd();
  EXPECT_EQ(r.calls, "S");
  list.onCalcStepEnd();
  EXPECT_EQ(r.calls, "SE");
  list.onMaybeCancelSteps();  // nothing in flight
  EXPECT_EQ(r.calls, "SE");
}

TEST(DataSetList, CancelReportsOnceAndLateEndsReportAgain) {
  DataSetList list;
  Recorder r;
  list.addCalcDataListener(&r);
  list.onCalcStepStart();
  list.onCalcStepStart();
  // With two steps running, the cancel reports C once, as the end of the whole calculation.
  list.onMaybeCancelSteps();
  EXPECT_EQ(r.calls, "SC");
  list.onCalcStepEnd();  // steps that were still running end after the cancel
  list.onCalcStepEnd();
  EXPECT_EQ(r.calls, "SCEE");
  list.onCalcStepStart();  // the count is below 0: no new start is reported
  EXPECT_EQ(r.calls, "SCEE");
  // Once removed, the listener gets no call for this end.
  list.removeCalcDataListener(&r);
  list.onCalcStepEnd();
  EXPECT_EQ(r.calls, "SCEE");
}

// A second record for id 5 replaces the first. Each addData still notifies the listeners with the
// id.
TEST(DataSetList, LatestRecordPerSet) {
  DataSetList list;
  Recorder r;
  list.addCalcDataListener(&r);
  EXPECT_FALSE(list.hasData());
  EXPECT_EQ(list.getData(5), nullptr);
  auto first = std::make_shared<FieldPointsData>();
  auto second = std::make_shared<FieldPointsData>();
  list.addData(5, first);
  list.addData(5, second);
  EXPECT_TRUE(list.hasData());
  EXPECT_EQ(list.getData(5), second);
  EXPECT_EQ(first.use_count(), 1);  // the replaced record is released
  EXPECT_EQ(r.calls, "D5D5");
}

TEST(DataSetList, ListenerMayUnregisterFromItsCallback) {
  DataSetList list;
  Recorder a, b;
  a.unregisterFrom = &list;
  list.addCalcDataListener(&a);
  list.addCalcDataListener(&b);
  list.addData(1, std::make_shared<FieldPointsData>());
  list.addData(2, std::make_shared<FieldPointsData>());
  // a leaves the list during D1, so it misses D2. b, registered after a, still receives D1, so the
  // removal does not make the notification skip the next listener.
  EXPECT_EQ(a.calls, "D1");
  EXPECT_EQ(b.calls, "D1D2");
}

}  // namespace
}  // namespace vornsys::acoustics
