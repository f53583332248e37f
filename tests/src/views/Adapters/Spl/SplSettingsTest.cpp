// Results chosen by the test (delivered through the exchange as the engine side would):
// the displayed range and its automatic fit, the panel's events and the message intake.
#include <new>

#include "src/Utility/AllocatorTuning.h"
#include "tests/src/views/Adapters/Spl/SplFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys::testing {
namespace {

class SplSettingsTest : public SplAdapterFixture {
 protected:
  void SetUp() override {
    SplAdapterFixture::SetUp();
    QObject::connect(&bar_, &VerticalRangeSliderWidget::valuesChanged, [this](double low, double high) {
      barRange_ = {low, high};
    });
  }

  // An array (so maps are shown) and a surface whose grid is in place.
  void MakeScene() {
    AddToVenue(MakeArray(1, 1));
    floor_ = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
    ASSERT_TRUE(WaitFor([&] {
      adapter_->ProcessFieldMessages();
      for (const auto& pairing : adapter_->pairings()) {
        if (pairing.pendingTesselations > 0) return false;
      }
      return true;
    }));
    // The test is the engine side: what the adapter posted for it is not needed.
    while (adapter_->audioMessenger()->GetFieldMessage()) {
    }
  }

  // A result for the chunk's present points whose level is `loudest` at one point and
  // 20 dB less elsewhere (octave levels raised by `octaveOffset`), delivered, and ticked
  // until its levels are summed and shown.
  std::shared_ptr<FixedDataSet> Deliver(const std::shared_ptr<FieldChunk>& chunk, double loudest,
                                        double octaveOffset = 0.0) {
    PostResult(chunk, loudest, octaveOffset);
    const SplAdapter::Pairing* pairing = nullptr;
    for (const auto& p : adapter_->pairings()) {
      if (p.chunk == chunk) pairing = &p;
    }
    const std::uint64_t returned = pairing ? pairing->resultReturnedEvent : 0;
    EXPECT_TRUE(WaitFor([&] {
      adapter_->ProcessFieldMessages();
      return pairing && pairing->resultReturnedEvent > returned &&
             pairing->resultShownEvent > pairing->resultReturnedEvent;
    }));
    return last_;
  }

  // Levels whose first reading fails, as a summation that runs out of memory would.
  class FailingOnceDataSet : public FixedDataSet {
   public:
    using FixedDataSet::FixedDataSet;
    void GetSPL(std::vector<std::pair<unsigned long long, double>>& out, acoustics::Bandwidth band,
                double hz) override {
      if (!failed_.exchange(true)) throw std::bad_alloc();
      FixedDataSet::GetSPL(out, band, hz);
    }

   private:
    std::atomic<bool> failed_{false};
  };

  // Offers the result and posts it, as the engine side does; nothing is taken yet.
  void PostResult(const std::shared_ptr<FieldChunk>& chunk, double loudest, double octaveOffset = 0.0,
                  bool failFirstSum = false) {
    auto result = std::make_shared<acoustics::FieldPointsData>();
    // Data sets are stamped in milliseconds, and each delivery must be newer.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::shared_ptr<FixedDataSet> levels;
    {
      std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
      *result = chunk->fieldPoints;
      std::vector<double> values(chunk->fieldPoints.getNumPoints(), loudest - 20.0);
      values[values.size() / 2] = loudest;
      levels = failFirstSum ? std::make_shared<FailingOnceDataSet>(values, octaveOffset)
                            : std::make_shared<FixedDataSet>(values, octaveOffset);
      result->setDataSet(levels);
      EXPECT_TRUE(chunk->OfferPendingResult(result));
    }
    adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::ChunksUpdated,
                                                                FieldMessage::Chunks{chunk});
    last_ = levels;
  }

  std::shared_ptr<FixedDataSet> last_;
  std::shared_ptr<QuadNode> floor_;
  std::pair<double, double> barRange_{0, 0};
};

TEST_F(SplSettingsTest, TheRangeFitSpansThirtyDecibelsBelowTheRoundedLoudestLevel) {
  const struct {
    double loudest;
    double low, high;  // 80..110 is the range before the fit
  } rows[] = {
      {128.4, 98, 128}, {140.0, 102, 132}, {50.0, 36, 50}, {105.5, 76, 106}, {25.0, 80, 110},
  };
  MakeScene();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.loudest);
    adapter_->SetSplRange(80, 110);
    Deliver(PairingOf(floor_)->chunk, row.loudest);
    ASSERT_TRUE(MapShown(PairingOf(floor_)));
    adapter_->AdjustSplRange();
    EXPECT_EQ(Settings()->splLowValue(), row.low);
    EXPECT_EQ(Settings()->splHighValue(), row.high);
    EXPECT_EQ(barRange_, std::make_pair(row.low, row.high));
    if (row.high == 110) continue;
    // The panel shows a fitted range.
    EXPECT_EQ(panel_.findProperty("Spl_Min_dB")->boundValue().toDouble(), row.low);
    EXPECT_EQ(panel_.findProperty("Spl_Max_dB")->boundValue().toDouble(), row.high);
  }
}

TEST_F(SplSettingsTest, WithoutAShownMapTheFitChangesNothing) {
  MakeScene();
  adapter_->SetSplRange(80, 110);
  adapter_->AdjustSplRange();
  EXPECT_EQ(Settings()->splLowValue(), 80.0);
  EXPECT_EQ(Settings()->splHighValue(), 110.0);
  // A result that does not belong to the chunk's grid is not shown and does not count.
  auto chunk = PairingOf(floor_)->chunk;
  auto result = std::make_shared<acoustics::FieldPointsData>();
  std::vector<acoustics::FieldPoint> points(chunk->fieldPoints.getNumPoints(), acoustics::FieldPoint{0, 0, 0, 0});
  for (auto& p : points) p.id = acoustics::FieldPoint::getNextId();
  result->setPoints(points);
  result->setDataSet(std::make_shared<FixedDataSet>(std::vector<double>(points.size(), 120.0)));
  ASSERT_TRUE(chunk->OfferPendingResult(result));
  adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::ChunksUpdated,
                                                              FieldMessage::Chunks{chunk});
  adapter_->ProcessFieldMessages();
  EXPECT_FALSE(PairingOf(floor_)->entity->visible());
  adapter_->AdjustSplRange();
  EXPECT_EQ(Settings()->splHighValue(), 110.0);
}

TEST_F(SplSettingsTest, LevelsAreReadOncePerResultBandAndFrequencyOffTheUserInterfaceThread) {
  MakeScene();
  auto levels = Deliver(PairingOf(floor_)->chunk, 100.0);
  EXPECT_EQ(levels->reads, 1);
  // Summing the bands of a large grid costs a whole tick: the adapter's worker does it.
  EXPECT_NE(levels->lastReader.load(), std::this_thread::get_id());
  adapter_->SetSplRange(70, 100);
  adapter_->SetSplRange(60, 90);
  adapter_->NextSplColor();
  adapter_->AdjustSplRange();
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(levels->reads, 1) << "recolouring read the levels again";
  adapter_->SetOctaveMode(SplTypes::Octave);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(levels->reads, 2);
  adapter_->SetFrequencyCenter(500.0);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(levels->reads, 3);
  adapter_->SetFrequencyCenter(4.0);  // below any band: ignored
  adapter_->SetFrequencyCenter(500.0);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(levels->reads, 3);
  EXPECT_EQ(Settings()->splFrequencyCenter(), 500.0);
  EXPECT_NE(levels->lastReader.load(), std::this_thread::get_id());
}

// The levels of a new result, band or frequency are summed on the worker after the call
// that asked for them: an automatic fit asked for at the same moment must wait for them.
TEST_F(SplSettingsTest, AnAutomaticFitWaitsForTheLevelsItFits) {
  MakeScene();
  adapter_->SetSplRange(80, 110);
  Deliver(PairingOf(floor_)->chunk, 100.0, 5.0);  // loudest 100 dB in the default vocal bands
  Settings()->setSplAutoAdjustRange(true);

  // A band change: the octave levels are 5 dB louder.
  adapter_->onBoundPropertyChanged(PropertyValueChanged, "Spl_Mode", 1);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(Settings()->splHighValue(), 105.0);
  EXPECT_EQ(Settings()->splLowValue(), 75.0);

  // A calculation's end taken in the same tick as its last result.
  PostResult(PairingOf(floor_)->chunk, 120.0, 5.0);
  adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::CalculationDone);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(Settings()->splHighValue(), 125.0);
  EXPECT_EQ(barRange_, std::make_pair(95.0, 125.0));
}

// A calculation's end queues a fit behind the summations of its results. Should the
// automatic range be switched off before the fit runs, and a range chosen, that range
// stays: the fit must not undo the choice the user made after it was queued.
TEST_F(SplSettingsTest, AFitQueuedBeforeTheAutomaticRangeWasSwitchedOffLeavesTheChosenRange) {
  MakeScene();
  adapter_->SetSplRange(80, 110);
  Deliver(PairingOf(floor_)->chunk, 100.0);
  Settings()->setSplAutoAdjustRange(true);

  // The last result and the calculation's end, taken in one tick: the summation and the fit
  // behind it are queued, and neither has run.
  PostResult(PairingOf(floor_)->chunk, 120.0);
  adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::CalculationDone);
  adapter_->ProcessFieldMessages();
  ASSERT_TRUE(PairingOf(floor_)->requestedLevels.result) << "the summation ran within the tick";
  adapter_->onBoundPropertyChanged(PropertyValueChanged, "Spl_Auto_Adjust", false);
  adapter_->onBoundPropertyChanged(PropertyValueChanged, "Spl_Min_dB", 60.0);
  adapter_->onBoundPropertyChanged(PropertyValueChanged, "Spl_Max_dB", 90.0);

  // A calculation asked for now is posted behind everything queued so far, the fit too.
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor([&] {
    adapter_->ProcessFieldMessages();
    while (auto message = adapter_->audioMessenger()->GetFieldMessage()) {
      if (message->kind == FieldMessage::Calculate) return true;
    }
    return false;
  }));
  EXPECT_EQ(PairingOf(floor_)->levelCache.highest, 120.0) << "the summation ran";
  EXPECT_TRUE(MapShown(PairingOf(floor_)));
  EXPECT_EQ(Settings()->splLowValue(), 60.0);
  EXPECT_EQ(Settings()->splHighValue(), 90.0);
  EXPECT_EQ(barRange_, std::make_pair(60.0, 90.0));
}

// A calculation frees the results it replaces once their maps show the new ones; the
// allocator is then told to give the free pages back, once per calculation and only
// after the summations queued before it (which still hold the old results).
TEST_F(SplSettingsTest, ACalculationsEndGivesTheFreedPagesBackAfterItsSummations) {
  MakeScene();
  const int before = AllocatorTuning::returns();
  PostResult(PairingOf(floor_)->chunk, 120.0, 5.0);
  adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::CalculationDone);
  ASSERT_TRUE(WaitFor([&] {
    adapter_->ProcessFieldMessages();
    return AllocatorTuning::returns() > before;
  }));
  EXPECT_EQ(AllocatorTuning::returns(), before + 1);
  EXPECT_FALSE(PairingOf(floor_)->requestedLevels.result) << "the summation ran first";
  // Results alone, without a calculation's end, return nothing.
  Deliver(PairingOf(floor_)->chunk, 110.0);
  ASSERT_TRUE(LevelsSettled());
  EXPECT_EQ(AllocatorTuning::returns(), before + 1);
}

TEST_F(SplSettingsTest, PanelEventsChangeTheSettings) {
  MakeScene();
  const auto commit = [this](const char* name, const QVariant& value) {
    adapter_->onBoundPropertyChanged(PropertyValueChanged, name, value);
  };
  commit("Spl_Mode", QVariant::fromValue(SplTypes::ThirdOctave));
  EXPECT_EQ(Settings()->splOctaveMode(), SplTypes::ThirdOctave);
  commit("Spl_Mode", 1);
  EXPECT_EQ(Settings()->splOctaveMode(), SplTypes::Octave);
  commit("Spl_Freq", 2000.0);
  EXPECT_EQ(Settings()->splFrequencyCenter(), 2000.0);
  commit("Spl_Max_dB", 100.0);
  commit("Spl_Min_dB", 70.0);
  EXPECT_EQ(Settings()->splLowValue(), 70.0);
  EXPECT_EQ(Settings()->splHighValue(), 100.0);
  // A lower level above the upper one closes the range at the upper one.
  adapter_->SetSplRange(100, 90);
  EXPECT_EQ(Settings()->splLowValue(), 90.0);
  EXPECT_EQ(Settings()->splHighValue(), 90.0);
  commit("Spl_Relative_Or_Absolute", true);
  EXPECT_FALSE(Settings()->splRelative()) << "the switch's value is stored negated";
  commit("Spl_Relative_Or_Absolute", false);
  EXPECT_TRUE(Settings()->splRelative());
  commit("Spl_Auto_Adjust", true);
  EXPECT_TRUE(Settings()->splAutoAdjustRange());

  const auto floorChunk = PairingOf(floor_)->chunk;
  commit("Spl_Res", 2.0);
  EXPECT_EQ(Settings()->splResolution(), 2.0);
  EXPECT_NE(PairingOf(floor_)->chunk, floorChunk) << "a new resolution builds every map again";
}

TEST_F(SplSettingsTest, UnknownModesAndResolutionsAndOtherEventsChangeNothing) {
  MakeScene();
  const auto floorChunk = PairingOf(floor_)->chunk;
  const auto snapshot = [] {
    auto* s = Settings();
    return std::vector<double>{double(s->splOctaveMode()), s->splFrequencyCenter(),         s->splLowValue(),
                               s->splHighValue(),          double(s->splAutoAdjustRange()), double(s->splRelative()),
                               s->splResolution()};
  };
  const auto before = snapshot();
  const struct {
    int event;
    const char* name;
    QVariant value;
  } rows[] = {
      {PropertyValueChanged, "Spl_Mode", 2},        {PropertyValueChanged, "Spl_Mode", 0},
      {PropertyValueChanged, "Spl_Mode", "Octave"}, {PropertyValueChanged, "Spl_Res", 0.7},
      {PropertyValueChanged, "Spl_Res", 0.0},       {PropertyValueChanged, "Spl_Res", 3.0},
      {PropertyValueChanged, "Spl_Freq", 4.0},      {PropertyFocusGained, "Spl_Min_dB", 50.0},
      {PropertyFocusLost, "Spl_Max_dB", 140.0},     {PropertyValuePreview, "Spl_Freq", 2000.0},
      {PropertyValuePreview, "Spl_Mode", 1},        {PropertyValuePreview, "Spl_Relative_Or_Absolute", true},
      {PropertyFocusGained, "Spl_Res", 2.0},        {PropertyValuePreview, "Spl_Auto_Adjust", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.value.toString().toStdString());
    adapter_->onBoundPropertyChanged(static_cast<BoundPropertyEvent>(row.event), row.name, row.value);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(PairingOf(floor_)->chunk, floorChunk);
  }
}

TEST_F(SplSettingsTest, ATickTakesTenMessagesAndTheNextTheRest) {
  for (int i = 0; i < 15; ++i)
    adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::CalculationDone);
  adapter_->ProcessFieldMessages();
  int left = 0;
  while (adapter_->GetFieldMessage()) ++left;
  EXPECT_EQ(left, 5);

  for (int i = 0; i < 15; ++i)
    adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::CalculationDone);
  adapter_->ProcessFieldMessages();
  adapter_->ProcessFieldMessages();
  EXPECT_FALSE(adapter_->GetFieldMessage());
}

TEST_F(SplSettingsTest, ShowingAndHidingTheMapsTellsTheEngineSide) {
  MakeScene();
  Deliver(PairingOf(floor_)->chunk, 100.0);
  ASSERT_TRUE(PairingOf(floor_)->entity->visible());
  adapter_->ShowSPLMap(false);
  EXPECT_FALSE(adapter_->showSplMap());
  for (const auto& pairing : adapter_->pairings()) EXPECT_FALSE(pairing.entity->visible());
  auto hidden = adapter_->audioMessenger()->GetFieldMessage();
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->kind, FieldMessage::MapHidden);
  adapter_->ShowSPLMap(true);
  auto shown = adapter_->audioMessenger()->GetFieldMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->kind, FieldMessage::MapShown);
  EXPECT_TRUE(PairingOf(floor_)->entity->visible());
  EXPECT_TRUE(SharedPlane()->entity->visible()) << "the side view's plane while no array is selected";

  // A surface switched off hides its map; a change hides it until a newer result shows.
  floor_->setVisible(false);
  adapter_->HandleEntityVisibility(floor_);
  EXPECT_FALSE(PairingOf(floor_)->entity->visible());
  floor_->setVisible(true);
  adapter_->HandleEntityVisibility(floor_);
  EXPECT_TRUE(PairingOf(floor_)->entity->visible());
}

TEST_F(SplSettingsTest, RemovingTheLastArrayEmptiesTheSurfaceMaps) {
  MakeScene();
  Deliver(PairingOf(floor_)->chunk, 100.0);
  ASSERT_TRUE(MapShown(PairingOf(floor_)));
  std::shared_ptr<Node> array;
  for (const auto& pairing : adapter_->pairings()) {
    if (pairing.node && pairing.type == SplAdapter::LoudspeakerPlane) array = pairing.node;
  }
  ASSERT_TRUE(array);
  adapter_->VenueChanged(Removed, array);
  EXPECT_EQ(adapter_->pairings().size(), 1u);
  EXPECT_FALSE(adapter_->sideSplPlaneChunk());
  EXPECT_TRUE(PairingOf(floor_)->entity->vertices().empty());
  EXPECT_FALSE(PairingOf(floor_)->entity->visible()) << "no map without a source";
}

// A map's mesh follows its grid, not its results: a newer result for the same grid only
// recolours it, and a map emptied meanwhile gets its mesh back with the next result.
TEST_F(SplSettingsTest, ANewerResultForTheSameGridChangesOnlyTheLevels) {
  MakeScene();
  const auto* pairing = PairingOf(floor_);
  Deliver(pairing->chunk, 100.0);
  ASSERT_TRUE(MapShown(pairing));
  const std::vector<math::Vec3> mesh = pairing->entity->vertices();
  const math::Vec3* buffer = pairing->entity->vertices().data();
  const std::vector<QColor> codes = pairing->entity->sampleCodes();

  Deliver(pairing->chunk, 110.0);
  ASSERT_TRUE(MapShown(pairing));
  EXPECT_EQ(pairing->entity->vertices().data(), buffer) << "the mesh was built again";
  EXPECT_EQ(pairing->levelCache.highest, 110.0);
  EXPECT_NE(pairing->entity->sampleCodes(), codes) << "the new levels were not shown";

  // Removing the last array empties the map; with a new array the next result for the
  // same grid draws it whole again.
  std::shared_ptr<Node> array;
  for (const auto& p : adapter_->pairings()) {
    if (p.node && p.type == SplAdapter::LoudspeakerPlane) array = p.node;
  }
  ASSERT_TRUE(array);
  adapter_->VenueChanged(Removed, array);
  ASSERT_TRUE(pairing->entity->vertices().empty());
  AddToVenue(MakeArray(1, 1));
  while (adapter_->audioMessenger()->GetFieldMessage()) {
  }
  Deliver(pairing->chunk, 100.0);
  ASSERT_TRUE(MapShown(pairing));
  EXPECT_EQ(pairing->entity->vertices(), mesh);
}

// A grid that cannot be built (out of memory on a huge grid, say) is logged and given
// up: the map does not wait for it, and the next result shows it again.
TEST_F(SplSettingsTest, AFailedTessellationLeavesTheNextResultShown) {
  MakeScene();
  const auto* pairing = PairingOf(floor_);
  Deliver(pairing->chunk, 100.0);
  ASSERT_TRUE(MapShown(pairing));

  LogCapture log;
  adapter_->tesselator_ = [](std::shared_ptr<FieldChunk>, double, const math::Vec3&, const math::Vec3&,
                             const math::Vec3&, const math::Vec3&) { throw std::bad_alloc(); };
  floor_->setTransform(math::Mat4::Translation(math::Vec3(0, 3, 0)));
  adapter_->VenueChanged(Changed, floor_);
  EXPECT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return pairing->pendingTesselations == 0;
      },
      10000))
      << "the failed tessellation is still awaited";
  EXPECT_TRUE(log.waitFor(QStringLiteral("Could not build the SPL grid of Floor")));

  // The next grid is built; its first result shows the map where the floor is now.
  adapter_->tesselator_ = nullptr;
  floor_->setTransform(math::Mat4::Translation(math::Vec3(0, 4, 0)));
  adapter_->VenueChanged(Changed, floor_);
  ASSERT_TRUE(WaitFor([&] {
    adapter_->ProcessFieldMessages();
    return pairing->pendingTesselations == 0;
  }));
  while (adapter_->audioMessenger()->GetFieldMessage()) {
  }
  Deliver(pairing->chunk, 100.0);
  EXPECT_TRUE(MapShown(pairing));
  ASSERT_FALSE(pairing->entity->vertices().empty());
  double lowestY = 1e9;
  for (const math::Vec3& v : pairing->entity->vertices()) lowestY = std::min(lowestY, v.y);
  EXPECT_NEAR(lowestY, -10.0 + 4.0, 1e-6) << "the map lies on the moved floor";
}

// A summation of a result's levels that fails is logged and given back: asked again for
// the same result, band and frequency, the adapter sums it again and shows the map.
TEST_F(SplSettingsTest, AFailedLevelSummationCanBeAskedForAgain) {
  MakeScene();
  const auto* pairing = PairingOf(floor_);
  LogCapture log;
  PostResult(pairing->chunk, 100.0, 0.0, true);
  EXPECT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return pairing->resultReturnedEvent > 0 && !pairing->requestedLevels.result;
      },
      10000))
      << "the failed summation is still awaited";
  EXPECT_TRUE(log.waitFor(QStringLiteral("Could not sum the SPL levels")));
  EXPECT_FALSE(MapShown(pairing));

  adapter_->RerenderChunks();
  EXPECT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return MapShown(pairing) && pairing->resultShownEvent > pairing->resultReturnedEvent;
      },
      10000));
  EXPECT_EQ(pairing->levelCache.highest, 100.0);
}

}  // namespace
}  // namespace vornsys::testing
