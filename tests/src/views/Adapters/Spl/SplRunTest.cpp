// The adapter with the real engine and engine handler: maps computed end to end, and
// the faults of removed, moved and re-tessellated maps.
#include <algorithm>
#include <limits>
#include <new>

#include "tests/src/views/Adapters/Spl/SplFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

class SplRunTest : public SplAdapterFixture {
 protected:
  void SetUp() override {
    SplAdapterFixture::SetUp();
    StartHandler();
  }

  static double MinX(const std::vector<math::Vec3>& points) {
    double x = std::numeric_limits<double>::max();
    for (const auto& p : points) x = std::min(x, p.x);
    return x;
  }

  // Waits (without ticking the adapter) until the engine side has put a result into
  // the chunk's pending slot.
  static bool AwaitPending(const std::shared_ptr<FieldChunk>& chunk) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
        if (chunk->pendingResult) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Every chunk the adapter holds, weakly.
  std::vector<std::weak_ptr<FieldChunk>> Chunks() const {
    std::vector<std::weak_ptr<FieldChunk>> chunks;
    for (const auto& pairing : adapter_->pairings()) chunks.push_back(pairing.chunk);
    return chunks;
  }

  // A tessellator that fails as one out of memory on a huge grid would.
  static void FailToTesselate(std::shared_ptr<FieldChunk>, double, const math::Vec3&, const math::Vec3&,
                              const math::Vec3&, const math::Vec3&) {
    throw std::bad_alloc();
  }

  // Ticks until no grid is awaited any more.
  bool GridsSettled() {
    return WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          return std::all_of(adapter_->pairings().begin(), adapter_->pairings().end(),
                             [](const SplAdapter::Pairing& p) { return p.pendingTesselations == 0; });
        },
        kSettleMs);
  }

  // Recalculates and ticks (calling `each` every time) until the calculation has ended;
  // the sets it computed.
  std::vector<std::uint64_t> CompletedRun(const std::function<void()>& each) {
    RecordingListener listener;
    Engine()->AddListener(&listener);
    adapter_->RecalculateSPL();
    EXPECT_TRUE(WaitFor(
        [&] {
          each();
          return listener.Ended();
        },
        kSettleMs))
        << "the calculation did not end";
    Engine()->RemoveListener(&listener);
    return listener.Ids();
  }

  // A calculation of everything the engine side holds; the sets it computed.
  std::vector<std::uint64_t> NextRun() {
    RecordingListener listener;
    Engine()->AddListener(&listener);
    adapter_->RecalculateSPL();
    std::vector<std::uint64_t> expected;
    for (const auto& pairing : adapter_->pairings()) expected.push_back(pairing.chunk->id);
    EXPECT_TRUE(WaitFor([&] {
      const auto ids = listener.Ids();
      return std::all_of(expected.begin(), expected.end(),
                         [&](std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    })) << "the run did not compute every current map";
    Engine()->RemoveListener(&listener);
    return listener.Ids();
  }
};

TEST_F(SplRunTest, AutomaticCalculationDrawsTheSurfaceMapLouderNearTheArray) {
  Settings()->setSplAutoAdjustRange(true);
  adapter_->SetAutoCalculate(true);
  auto array = AddToVenue(MakeArray(3, 2));
  auto floor = MakeFloor("Floor", 2, -10, 30, 20);
  // The switch only decides whether the views show the listener plane; the map is laid
  // at the listeners' height either way.
  floor->setListenerHeightEnabled(false);
  AddToVenue(floor);
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)); })) << "no map";

  const auto* pairing = PairingOf(floor);
  const auto& vertices = pairing->entity->vertices();
  const auto& levels = pairing->levelCache.levels;
  ASSERT_EQ(vertices.size(), 31u * 21u) << "one point per metre over 30 m x 20 m";
  ASSERT_EQ(levels.size(), vertices.size());
  double near = 0, far = 0;
  int nearCount = 0, farCount = 0;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    ASSERT_TRUE(std::isfinite(levels[k]) && levels[k] > 20.0) << k << ": " << levels[k];
    EXPECT_NEAR(vertices[k].z, 1.2, 1e-9) << "the map lies at the listeners' ears";
    EXPECT_TRUE(vertices[k].x >= 2 - 1e-9 && vertices[k].x <= 32 + 1e-9 && std::fabs(vertices[k].y) <= 10 + 1e-9);
    if (vertices[k].x < 8) near += levels[k], ++nearCount;
    if (vertices[k].x > 26) far += levels[k], ++farCount;
  }
  EXPECT_GT(near / nearCount, far / farCount + 3.0) << "the level falls away from the array";

  // The end of the calculation fits the displayed range to the loudest level shown.
  ASSERT_TRUE(WaitFor([&] { return MapShown(SharedPlane()); }));
  double top = 0.0;
  EXPECT_TRUE(WaitFor([&] {
    double loudest = -std::numeric_limits<double>::max();
    for (const auto& p : adapter_->pairings()) {
      if (p.entity->visible() && p.levelCache.result) loudest = std::max(loudest, p.levelCache.highest);
    }
    top = std::round(std::min(loudest, 132.0));
    return Settings()->splHighValue() == top;
  })) << Settings()->splHighValue()
      << " for " << top;
  EXPECT_EQ(Settings()->splLowValue(), std::max(36.0, top - 30.0));
  EXPECT_EQ(panel_.findProperty("Spl_Max_dB")->boundValue().toDouble(), top);
  EXPECT_EQ(panel_.findProperty("Spl_Min_dB")->boundValue().toDouble(), std::max(36.0, top - 30.0));

  // The side view: the shared plane while no array is selected, the array's own while it is.
  EXPECT_FALSE(PairingOf(array)->entity->visible());
  adapter_->ChangeSpeakerSelection(array);
  EXPECT_TRUE(PairingOf(array)->entity->visible());
  EXPECT_FALSE(SharedPlane()->entity->visible());
  adapter_->ChangeSpeakerSelection(nullptr);
  EXPECT_FALSE(PairingOf(array)->entity->visible());
  EXPECT_TRUE(SharedPlane()->entity->visible());

  // Hiding the maps hides every one; showing them again shows those with a shown result.
  adapter_->ShowSPLMap(false);
  for (const auto& p : adapter_->pairings()) EXPECT_FALSE(p.entity->visible());
  adapter_->ShowSPLMap(true);
  EXPECT_TRUE(PairingOf(floor)->entity->visible());
  EXPECT_TRUE(SharedPlane()->entity->visible());
}

// A loaded project shows the shared side plane; selecting an array shows that array's own
// plane, which runs through the column and so is louder. An automatic range follows the maps
// on show at once, as it would after the next calculation, so that the same maps never show
// in two colourings.
TEST_F(SplRunTest, AnAutomaticRangeFollowsTheSidePlaneThatTheSelectionShows) {
  Settings()->setSplAutoAdjustRange(true);
  adapter_->SetAutoCalculate(true);
  auto array = MakeArray(1, 2, "Array 2");
  math::Mat4 aside = array->transform();
  aside[7] = 4.0;
  array->setTransform(aside);
  AddToVenue(array);
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  auto topOfShownMaps = [&] {
    double loudest = -std::numeric_limits<double>::max();
    for (const auto& p : adapter_->pairings()) {
      if (p.entity && p.entity->visible() && p.levelCache.result) loudest = std::max(loudest, p.levelCache.highest);
    }
    return std::round(std::min(loudest, 132.0));
  };
  ASSERT_TRUE(WaitFor([&] {
    return MapShown(PairingOf(floor)) && MapShown(SharedPlane()) && PairingOf(array)->levelCache.result &&
           Settings()->splHighValue() == topOfShownMaps();
  })) << Settings()->splHighValue();
  const double shared = Settings()->splHighValue();

  adapter_->ChangeSpeakerSelection(array);
  const double own = topOfShownMaps();
  ASSERT_GT(own, shared + 1.0) << "the array's own plane passes through its drivers";
  EXPECT_TRUE(WaitFor([&] { return Settings()->splHighValue() == own; })) << Settings()->splHighValue();
  EXPECT_EQ(Settings()->splLowValue(), own - 30.0);
  EXPECT_EQ(panel_.findProperty("Spl_Max_dB")->boundValue().toDouble(), own);

  adapter_->ChangeSpeakerSelection(nullptr);
  EXPECT_TRUE(WaitFor([&] { return Settings()->splHighValue() == shared; })) << Settings()->splHighValue();

  // Without the automatic range, a selection leaves the range alone.
  Settings()->setSplAutoAdjustRange(false);
  adapter_->ChangeSpeakerSelection(array);
  for (int tick = 0; tick < 5; ++tick) adapter_->ProcessFieldMessages();
  EXPECT_TRUE(LevelsSettled());
  EXPECT_EQ(Settings()->splHighValue(), shared);
}

TEST_F(SplRunTest, AMovedSurfaceIsNeverDrawnAtItsOldPlace) {
  AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)); }));
  const auto* pairing = PairingOf(floor);
  const double oldX = MinX(pairing->entity->vertices());

  // A newer result for the present grid waits in the chunk, not yet taken over.
  Engine()->Calculate(false);
  ASSERT_TRUE(AwaitPending(pairing->chunk));

  math::Mat4 moved = floor->transform();
  moved[3] += 5.0;
  floor->setTransform(moved);
  adapter_->VenueChanged(Changed, floor);
  bool drawnAtOldPlace = false;
  const auto watch = [&] {
    if (pairing->entity->visible() && MinX(pairing->entity->vertices()) < oldX + 4.0) drawnAtOldPlace = true;
  };
  // Ticks until the new grid is in and announced (automatic calculation is off, so no
  // result for it comes).
  ASSERT_TRUE(WaitFor([&] {
    adapter_->ProcessFieldMessages();
    watch();
    return pairing->pendingTesselations == 0;
  }));
  for (int tick = 0; tick < 5; ++tick) {
    adapter_->ProcessFieldMessages();
    watch();
  }
  EXPECT_FALSE(drawnAtOldPlace);
  EXPECT_FALSE(pairing->entity->visible());

  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor([&] {
    watch();
    return MapShown(pairing) && MinX(pairing->entity->vertices()) > oldX + 4.0;
  }));
  EXPECT_NEAR(MinX(pairing->entity->vertices()), oldX + 5.0, 1e-9);
  EXPECT_FALSE(drawnAtOldPlace);
}

// Maps whose first grid could not be built were never announced to the engine side; the
// first grid built for them announces them, so they are computed and shown.
TEST_F(SplRunTest, MapsWhoseFirstGridFailedAreShownOnceAGridIsBuilt) {
  LogCapture log;
  adapter_->tesselator_ = FailToTesselate;
  auto array = AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  ASSERT_TRUE(GridsSettled());
  EXPECT_TRUE(log.waitFor(QStringLiteral("Could not build the SPL grid of Floor")));
  EXPECT_TRUE(log.waitFor(QStringLiteral("Could not build the SPL grid of Array")));

  adapter_->tesselator_ = nullptr;
  math::Mat4 moved = floor->transform();
  moved[3] += 5.0;
  floor->setTransform(moved);
  adapter_->VenueChanged(Changed, floor);
  const auto computed = CompletedRun([] {});
  ASSERT_EQ(adapter_->pairings().size(), 3u);
  for (const auto& pairing : adapter_->pairings()) {
    const std::string name = pairing.node ? pairing.node->name() : "the shared plane";
    ASSERT_TRUE(handler_->KnowsChunk(pairing.chunk->id)) << name << " was never announced";
    EXPECT_EQ(std::count(computed.begin(), computed.end(), pairing.chunk->id), 1) << name;
  }

  const auto* surface = PairingOf(floor);
  EXPECT_TRUE(WaitFor([&] { return MapShown(surface) && MapShown(SharedPlane()); }, kSettleMs));
  EXPECT_NEAR(MinX(surface->entity->vertices()), 7.0, 1e-9) << "the map lies on the moved floor";
  adapter_->ChangeSpeakerSelection(array);
  EXPECT_TRUE(WaitFor([&] { return MapShown(PairingOf(array)); }, kSettleMs));
}

// A surface moved to where its grid cannot be built has no map until one is: neither a
// result already on its way nor a later calculation draws it at its old place, and the
// engine no longer computes the old place's points.
TEST_F(SplRunTest, AMovedSurfaceWhoseGridFailsIsNeverDrawnAtItsOldPlace) {
  AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)); }, kSettleMs));
  const auto* pairing = PairingOf(floor);
  const double oldX = MinX(pairing->entity->vertices());
  const std::uint64_t id = pairing->chunk->id;

  // A newer result for the old grid waits in the chunk, not yet taken over.
  Engine()->Calculate(false);
  ASSERT_TRUE(AwaitPending(pairing->chunk));

  LogCapture log;
  adapter_->tesselator_ = FailToTesselate;
  math::Mat4 moved = floor->transform();
  moved[3] += 5.0;
  floor->setTransform(moved);
  adapter_->VenueChanged(Changed, floor);
  bool drawnAtOldPlace = false;
  const auto watch = [&] {
    if (pairing->entity->visible() && !pairing->entity->vertices().empty() &&
        MinX(pairing->entity->vertices()) < oldX + 4.0) {
      drawnAtOldPlace = true;
    }
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        watch();
        return pairing->pendingTesselations == 0;
      },
      kSettleMs));
  EXPECT_TRUE(log.waitFor(QStringLiteral("Could not build the SPL grid of Floor")));

  const auto computed = CompletedRun(watch);
  EXPECT_EQ(std::count(computed.begin(), computed.end(), id), 0) << "the engine computed the old place";
  // Every result of that run taken and summed.
  ASSERT_TRUE(WaitFor(
      [&] {
        watch();
        for (const auto& p : adapter_->pairings()) {
          std::lock_guard<std::recursive_timed_mutex> lock(p.chunk->mutex);
          if (p.chunk->pendingResult || p.requestedLevels.result) return false;
        }
        return true;
      },
      kSettleMs));
  EXPECT_FALSE(drawnAtOldPlace);
  EXPECT_FALSE(MapShown(pairing));

  // Once a grid is built the map comes back, where the floor is now.
  adapter_->tesselator_ = nullptr;
  adapter_->VenueChanged(Changed, floor);
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor(
      [&] {
        watch();
        return MapShown(pairing) && MinX(pairing->entity->vertices()) > oldX + 4.0;
      },
      kSettleMs));
  EXPECT_NEAR(MinX(pairing->entity->vertices()), oldX + 5.0, 1e-9);
  EXPECT_FALSE(drawnAtOldPlace);
}

TEST_F(SplRunTest, ASurfaceAddedAndRemovedWithinATickNeverReachesTheEngine) {
  AddToVenue(MakeArray(1, 1));
  auto floor = MakeFloor("Floor", 2, -10, 30, 20);
  Root()->AddChild(floor);
  adapter_->VenueChanged(Added, floor);
  std::weak_ptr<FieldChunk> chunk = PairingOf(floor)->chunk;
  const std::uint64_t id = chunk.lock()->id;
  adapter_->VenueChanged(Removed, floor);
  Root()->RemoveChildAt(Root()->children().size() - 1);

  EXPECT_TRUE(WaitFor([&] { return chunk.expired(); })) << "something still holds the removed chunk";
  const auto computed = NextRun();
  EXPECT_FALSE(handler_->KnowsChunk(id));
  EXPECT_EQ(std::count(computed.begin(), computed.end(), id), 0) << "the engine computed the removed map";
}

TEST_F(SplRunTest, ResolutionChangesLeaveNoOldMapsBehind) {
  AddToVenue(MakeArray(1, 1));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)); }));

  std::vector<std::weak_ptr<FieldChunk>> old;
  std::vector<std::uint64_t> oldIds;
  for (double spacing : {0.5, 2.0, 1.0}) {
    for (const auto& chunk : Chunks()) {
      old.push_back(chunk);
      oldIds.push_back(chunk.lock()->id);
    }
    adapter_->SetSplDensity(spacing);
    EXPECT_EQ(Settings()->splResolution(), spacing);
  }
  ASSERT_EQ(old.size(), 9u);
  EXPECT_TRUE(WaitFor([&] {
    return std::all_of(old.begin(), old.end(), [](const auto& chunk) { return chunk.expired(); });
  })) << "old maps are still held";
  const auto computed = NextRun();
  for (std::uint64_t id : oldIds) {
    EXPECT_FALSE(handler_->KnowsChunk(id)) << id;
    EXPECT_EQ(std::count(computed.begin(), computed.end(), id), 0) << id;
  }
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)); }));
  EXPECT_EQ(PairingOf(floor)->entity->vertices().size(), 31u * 21u);
}

TEST_F(SplRunTest, DestroyingTheAdapterWithWorkInFlightDetachesTheHandler) {
  adapter_->SetAutoCalculate(true);
  AddToVenue(MakeArray(3, 2));
  for (int i = 0; i < 4; ++i) AddToVenue(MakeFloor("Floor " + std::to_string(i), 2, -40 + 20 * i, 30, 20));
  adapter_->RecalculateSPL();
  // Some of it has reached the engine side, some is still being tessellated.
  ASSERT_TRUE(WaitFor([&] { return handler_->KnowsChunk(SharedPlane()->chunk->id); }));
  const field::IFieldMessenger* exchange = adapter_->audioMessenger();
  adapter_.reset();
  EXPECT_FALSE(handler_->IsAttachedTo(exchange));
}

}  // namespace
}  // namespace vornsys::testing
