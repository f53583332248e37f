// The adapter with the real engine and engine handler: maps computed end to end, and
// the faults of removed, moved and re-tessellated maps.
#include <QScopeGuard>
#include <QUndoStack>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <new>
#include <thread>

#include "acoustics/engine/ISurface.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/views/Adapters/ProjectSettingsAdapter.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "tests/src/views/Adapters/Spl/HoldingSurface.h"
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

  // Ticks until the adapter has nothing left to do: no grid awaited, no result waiting in
  // a chunk, no levels being summed, no task queued.
  bool Idle() {
    return WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          for (const auto& p : adapter_->pairings()) {
            std::lock_guard<std::recursive_timed_mutex> lock(p.chunk->mutex);
            if (p.pendingTesselations > 0 || p.chunk->pendingResult || p.requestedLevels.result) return false;
          }
          return !adapter_->workQueued();
        },
        kSettleMs);
  }

  // Ticks until the floor's and the shared plane's maps are on show, nothing is left to do
  // and the automatic range is fitted to them.
  bool FloorAndPlaneShownAndFitted(const std::shared_ptr<QuadNode>& floor) {
    return WaitFor(
               [&] {
                 adapter_->ProcessFieldMessages();
                 return MapShown(PairingOf(floor)) && MapShown(SharedPlane()) && !adapter_->workQueued() &&
                        Settings()->splHighValue() == TopOfShownMaps();
               },
               kSettleMs) &&
           Idle();
  }

  // The selected array moved 3 m toward -x, as an edit in the panel moves it, then the
  // selection cleared, as a click on empty grid clears it.
  void MoveAndDeselect(const std::shared_ptr<BeamSpeakerClusterNode>& array) {
    math::Mat4 moved = array->transform();
    moved[3] -= 3.0;
    array->setTransform(moved);
    adapter_->VenueChanged(Changed, array);
    adapter_->ChangeSpeakerSelection(nullptr);
  }

  // The range is still [low, high], and the floor's and the shared plane's maps are on
  // show, coloured as the colour bar says.
  void ExpectRangeAndColoursKept(const std::shared_ptr<QuadNode>& floor, double low, double high) {
    EXPECT_EQ(Settings()->splLowValue(), low);
    EXPECT_EQ(Settings()->splHighValue(), high);
    for (const auto* shown : {PairingOf(floor), SharedPlane()}) {
      ASSERT_TRUE(MapShown(shown));
      EXPECT_TRUE(ColouredAsTheBar(*shown)) << (shown->node ? shown->node->name() : "the shared plane");
    }
  }

  // The loudest level of the maps on show, rounded and capped as an automatic range takes it.
  double TopOfShownMaps() const {
    double loudest = -std::numeric_limits<double>::max();
    for (const auto& p : adapter_->pairings()) {
      if (MapShown(&p) && p.levelCache.result) loudest = std::max(loudest, p.levelCache.highest);
    }
    return std::round(std::min(loudest, 132.0));
  }

  // Whether a map on show is coloured as the colour bar says: its levels coded for the
  // range in the settings (widened by the 6 dB the blends take) and its colour map made
  // with the bar's colour function, as a fresh entity given the same levels makes them.
  ::testing::AssertionResult ColouredAsTheBar(const SplAdapter::Pairing& pairing) const {
    const double low = Settings()->splLowValue(), high = Settings()->splHighValue();
    if (panel_.findProperty("Spl_Min_dB")->boundValue().toDouble() != low ||
        panel_.findProperty("Spl_Max_dB")->boundValue().toDouble() != high) {
      return ::testing::AssertionFailure() << "the panel shows another range";
    }
    view::FieldEntity fresh("reference");
    fresh.SetSplValues(pairing.levelCache.levels, low - 6.0, high + 6.0, bar_.colorFunction);
    if (fresh.sampleCodes() != pairing.entity->sampleCodes()) {
      return ::testing::AssertionFailure() << "its levels are coded for another range than " << low << ".." << high;
    }
    if (fresh.colorMapImage() != pairing.entity->colorMapImage()) {
      return ::testing::AssertionFailure() << "its colours are not the bar's";
    }
    return ::testing::AssertionSuccess();
  }

  // The side plane of no array as the loudspeaker page lays it: along x over the extent of
  // the arrays, so that it moves when an array moves beyond the others; an array's own plane
  // as the fixture's.
  static SplAdapter::QuadPoints ExtentPlane(const std::shared_ptr<LoudspeakerClusterNode>& array) {
    if (array) return Plane(array);
    double first = 0.0, last = 0.0;
    for (const auto& node : Root()->children()) {
      if (!std::dynamic_pointer_cast<LoudspeakerClusterNode>(node)) continue;
      const double x = std::static_pointer_cast<PhysicalNode>(node)->transform().TransformPoint(math::Vec3()).x;
      first = std::min(first, x);
      last = std::max(last, x);
    }
    const math::Vec3 up(0, 0, 10);
    return {{math::Vec3(first - 5.0, 0, 0), math::Vec3(last + 35.0, 0, 0), math::Vec3(last + 35.0, 0, 0) + up,
             math::Vec3(first - 5.0, 0, 0) + up}};
  }

  // The array moved sideways by dy, as a typed position moves it.
  void MoveSideways(const std::shared_ptr<BeamSpeakerClusterNode>& array, double dy) {
    math::Mat4 moved = array->transform();
    moved[7] += dy;
    array->setTransform(moved);
    adapter_->VenueChanged(Changed, array);
  }

  // A fresh venue with array A (selected, its side plane along x through it) and a floor,
  // calculated once and shown. The calculation has ended, and the adapter has heard so: the
  // floor's and A's maps may show before the shared plane's result is in, or before the
  // calculation asked for again (for a change still on its way when the engine read its
  // inputs) has ended. The engine would then go on handing results to the chunks, and a
  // test that detaches the engine handler next would find one the adapter is never told
  // of.
  void CalculatedScene(std::shared_ptr<BeamSpeakerClusterNode>& a, std::shared_ptr<QuadNode>& floor) {
    adapter_->VenueChanged(Cleared, nullptr);
    ClearVenue();
    a = AddToVenue(MakeArray(3, 2, "A"));
    floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
    adapter_->ChangeSpeakerSelection(a);
    adapter_->RecalculateSPL();
    ASSERT_TRUE(WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          return MapShown(PairingOf(floor)) && MapShown(PairingOf(a)) && !adapter_->calculationAsked();
        },
        kSettleMs));
    ASSERT_TRUE(Idle());
  }

  // Asks for a calculation and lets the engine end it while the adapter has not heard the
  // end yet: its event loop is not spun meanwhile.
  void EndAskedCalculationUnheard() {
    handler_->StopAndDetach();
    RecordingListener first;
    Engine()->AddListener(&first);
    const auto unlisten = qScopeGuard([&] { Engine()->RemoveListener(&first); });
    adapter_->RecalculateSPL();
    ASSERT_TRUE(Idle()) << "the request is posted";
    handler_->Start(adapter_->audioMessenger());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
    while (!first.Ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(first.Ended());
    ASSERT_TRUE(adapter_->calculationAsked()) << "the adapter has not heard the end yet";
  }

  // Ticks until a calculation heard by the listener has ended and the floor's and A's maps
  // show results computed from `since` on, with A's side plane at the side offset given.
  bool EndedWithMapsOfTheScene(RecordingListener& calculations, const std::shared_ptr<QuadNode>& floor,
                               const std::shared_ptr<BeamSpeakerClusterNode>& a, std::uint64_t since,
                               double offsetOfA) {
    return WaitFor(
               [&] {
                 adapter_->ProcessFieldMessages();
                 return calculations.Ended() && ShownSince(PairingOf(floor), since) &&
                        ShownSince(PairingOf(a), since);
               },
               kSettleMs) &&
           Idle() && PlaneOffset(*PairingOf(a)) == offsetOfA;
  }

  // The side offset of a side plane's map; NaN when its points do not share one.
  static double PlaneOffset(const SplAdapter::Pairing& pairing) {
    const auto& vertices = pairing.entity->vertices();
    if (vertices.empty()) return std::numeric_limits<double>::quiet_NaN();
    for (const auto& p : vertices) {
      if (std::fabs(p.y - vertices.front().y) > 1e-9) return std::numeric_limits<double>::quiet_NaN();
    }
    return std::round(vertices.front().y * 1e6) / 1e6;
  }

  // The steady-clock milliseconds a result's data set is stamped with.
  static std::uint64_t Now() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }

  // A map on show with a result computed from `since` on.
  static bool ShownSince(const SplAdapter::Pairing* pairing, std::uint64_t since) {
    return MapShown(pairing) && FieldChunk::ResultStamp(pairing->levelCache.result) >= since;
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

// With automatic calculation off the maps show the last calculation until the next one.
// An array moved so far that the side plane of no array would span another stretch, and
// then let go of, changes no map and no range fitted to them: every map keeps the
// colouring the colour bar shows. The next calculation brings the moved plane.
TEST_F(SplRunTest, AMovedArrayLeavesTheLastCalculationsMapsAndColoursUntilRecalculated) {
  Settings()->setSplAutoAdjustRange(true);
  adapter_->medialPlaneProvider_ = ExtentPlane;
  auto array = AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  adapter_->RecalculateSPL();
  ASSERT_TRUE(FloorAndPlaneShownAndFitted(floor));
  // The plane runs through the array: the fitted range is the plane's, not the floor's.
  ASSERT_GT(SharedPlane()->levelCache.highest, PairingOf(floor)->levelCache.highest + 3.0);
  const double low = Settings()->splLowValue(), high = Settings()->splHighValue();
  EXPECT_TRUE(ColouredAsTheBar(*PairingOf(floor)));
  EXPECT_TRUE(ColouredAsTheBar(*SharedPlane()));

  adapter_->ChangeSpeakerSelection(array);
  ASSERT_TRUE(Idle());
  MoveAndDeselect(array);
  ASSERT_TRUE(Idle());
  ExpectRangeAndColoursKept(floor, low, high);
  EXPECT_NEAR(MinX(SharedPlane()->entity->vertices()), -5.0, 1e-9) << "the plane of the last calculation";

  const std::uint64_t asked = Now();
  adapter_->RecalculateSPL();
  ASSERT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return ShownSince(PairingOf(floor), asked) && ShownSince(SharedPlane(), asked) &&
               Settings()->splHighValue() == TopOfShownMaps();
      },
      kSettleMs));
  ASSERT_TRUE(Idle());
  EXPECT_NEAR(MinX(SharedPlane()->entity->vertices()), -8.0, 1e-9) << "the plane follows the array";
  for (const auto* shown : {PairingOf(floor), SharedPlane()}) EXPECT_TRUE(ColouredAsTheBar(*shown));
}

// While a calculation is under way the maps show what they showed, and an automatic range
// stays fitted to that: a side plane whose grid is being replaced still shows its last
// levels, and a range fitted without them would recolour every map but that one.
TEST_F(SplRunTest, WhileMapsAreCalculatedAnewTheirRangeAndColoursStay) {
  Settings()->setSplAutoAdjustRange(true);
  adapter_->medialPlaneProvider_ = ExtentPlane;
  adapter_->SetAutoCalculate(true);
  auto array = AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  ASSERT_TRUE(FloorAndPlaneShownAndFitted(floor));
  ASSERT_GT(SharedPlane()->levelCache.highest, PairingOf(floor)->levelCache.highest + 3.0);
  const double low = Settings()->splLowValue(), high = Settings()->splHighValue();

  // The surface starts a calculation, which it holds.
  auto holding = std::make_shared<HoldingSurface>();
  const auto letGo = qScopeGuard([&] { holding->Release(); });
  Engine()->AddSurface(holding);
  ASSERT_TRUE(WaitFor([&] { return holding->Holding(); }, kSettleMs));
  adapter_->ChangeSpeakerSelection(array);
  MoveAndDeselect(array);
  ASSERT_TRUE(Idle());
  ExpectRangeAndColoursKept(floor, low, high);

  const std::uint64_t released = Now();
  holding->Release();
  Engine()->RemoveSurface(holding);
  ASSERT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return ShownSince(PairingOf(floor), released) && ShownSince(SharedPlane(), released) &&
               !adapter_->workQueued() && Settings()->splHighValue() == TopOfShownMaps();
      },
      kSettleMs));
  ASSERT_TRUE(Idle());
  EXPECT_NEAR(MinX(SharedPlane()->entity->vertices()), -8.0, 1e-9);
  for (const auto* shown : {PairingOf(floor), SharedPlane()}) EXPECT_TRUE(ColouredAsTheBar(*shown));
}

// An edit made while a calculation asked for by hand is under way ends with maps in every
// view, computed for the edited scene: the calculation is run again with the edit, for
// edits the adapter hears of and for those it does not (a module count changes only the
// array's acoustics). A selection switched afterwards finds the other planes computed too.
TEST_F(SplRunTest, AnEditDuringACalculationAskedForEndsWithMapsOfTheEditedScene) {
  std::shared_ptr<BeamSpeakerClusterNode> a, b;
  std::shared_ptr<QuadNode> floor;
  const auto moveA = [&](double dy) {
    math::Mat4 moved = a->transform();
    moved[7] += dy;
    a->setTransform(moved);
    adapter_->VenueChanged(Changed, a);
  };
  const auto removeB = [&] {
    adapter_->VenueChanged(Removed, b);
    const auto& children = Root()->children();
    Root()->RemoveChildAt(static_cast<int>(std::find(children.begin(), children.end(), b) - children.begin()));
  };
  const struct Row {
    const char* what;
    std::function<void()> before;
    std::function<void()> edit;
    // The plane of A runs along x through it: its map lies at A's side offset.
    double offsetOfA;
  } rows[] = {
      {"the selected array moved aside", [] {}, [&] { moveA(3.0); }, 3.0},
      {"a move and its undo", [] {},
       [&] {
         moveA(3.0);
         moveA(-3.0);
       },
       0.0},
      {"the other array deleted", [] {}, removeB, 0.0},
      {"the delete undone", removeB, [&] { b = AddToVenue(b); }, 0.0},
      {"a module fewer", [] {}, [&] { a->RemoveChildAt(static_cast<int>(a->children().size()) - 1); }, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    adapter_->VenueChanged(Cleared, nullptr);
    ClearVenue();
    a = AddToVenue(MakeArray(3, 2, "A"));
    b = MakeArray(1, 1, "B");
    math::Mat4 aside = b->transform();
    aside[7] = -6.0;
    b->setTransform(aside);
    AddToVenue(b);
    floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
    row.before();
    adapter_->ChangeSpeakerSelection(a);
    adapter_->RecalculateSPL();
    ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)) && MapShown(PairingOf(a)); }, kSettleMs));
    ASSERT_TRUE(Idle());

    // The next calculation asked for is held at its first sound path while the scene is edited.
    auto holding = std::make_shared<HoldingSurface>();
    const auto letGo = qScopeGuard([&] { holding->Release(); });
    Engine()->AddSurface(holding);
    adapter_->RecalculateSPL();
    ASSERT_TRUE(WaitFor([&] { return holding->Holding(); }, kSettleMs));
    RecordingListener calculations;
    Engine()->AddListener(&calculations);
    const std::uint64_t edited = Now();
    row.edit();
    holding->Release();
    const bool ended = WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          return calculations.Ended() && ShownSince(PairingOf(floor), edited) && ShownSince(PairingOf(a), edited);
        },
        kSettleMs);
    Engine()->RemoveListener(&calculations);
    Engine()->RemoveSurface(holding);
    ASSERT_TRUE(ended) << "the plan view or the side view was left without a map of the edited scene";
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShownSince(PairingOf(floor), edited));
    EXPECT_TRUE(ShownSince(PairingOf(a), edited));
    for (const auto& p : PairingOf(a)->entity->vertices()) ASSERT_NEAR(p.y, row.offsetOfA, 1e-9);

    // Another selection shows another plane, computed in the same run.
    const bool withB = std::find(Root()->children().begin(), Root()->children().end(), b) != Root()->children().end();
    if (withB) {
      adapter_->ChangeSpeakerSelection(b);
      EXPECT_TRUE(ShownSince(PairingOf(b), edited));
    }
    adapter_->ChangeSpeakerSelection(nullptr);
    EXPECT_TRUE(ShownSince(SharedPlane(), edited));
  }
}

// An edit made right after "Recalculate", before the request has reached the engine side,
// is in the calculation: the moved array's side map lies where the array is now. The
// engine side is kept from taking the request (its handler detached, the request waiting
// in the exchange) until the edit is made.
TEST_F(SplRunTest, AnEditMadeBeforeTheRequestReachesTheEngineIsInTheCalculation) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  CalculatedScene(a, floor);

  handler_->StopAndDetach();
  RecordingListener calculations;
  Engine()->AddListener(&calculations);
  const auto unlisten = qScopeGuard([&] { Engine()->RemoveListener(&calculations); });
  adapter_->RecalculateSPL();
  ASSERT_TRUE(Idle()) << "the request is posted";
  const std::uint64_t edited = Now();
  MoveSideways(a, 3.0);
  ASSERT_TRUE(Idle());
  handler_->Start(adapter_->audioMessenger());
  EXPECT_TRUE(EndedWithMapsOfTheScene(calculations, floor, a, edited, 3.0))
      << "A's side map lies at " << PlaneOffset(*PairingOf(a));
}

// Automatic calculation switched on and off again while a calculation asked for runs
// leaves that calculation running to its end, with the edits made before, while and after
// automatic calculation was on: every map is of the edited scene.
TEST_F(SplRunTest, AutomaticCalculationSwitchedOnAndOffLetsTheCalculationAskedForEnd) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  const auto moveA = [&] { MoveSideways(a, 3.0); };
  const auto none = [] {};
  const struct Row {
    const char* what;
    std::function<void()> beforeOn, whileOn, afterOff;
    double offsetOfA;
  } rows[] = {
      {"no edit", none, none, none, 0.0},
      {"an array moved before switching on", moveA, none, none, 3.0},
      {"an array moved while on", none, moveA, none, 3.0},
      {"an array moved after switching off", none, none, moveA, 3.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CalculatedScene(a, floor);
    // The calculation asked for is held at its first sound path while the switch is
    // worked; a cancellation lets go.
    auto holding = std::make_shared<HoldingSurface>();
    LetGoOnCancel letGoOnCancel(*holding);
    RecordingListener calculations;
    Engine()->AddListener(&letGoOnCancel);
    Engine()->AddListener(&calculations);
    const auto cleanUp = qScopeGuard([&] {
      holding->Release();
      Engine()->RemoveListener(&calculations);
      Engine()->RemoveListener(&letGoOnCancel);
      Engine()->RemoveSurface(holding);
    });
    Engine()->AddSurface(holding);
    const std::uint64_t asked = Now();
    adapter_->RecalculateSPL();
    ASSERT_TRUE(WaitFor([&] { return holding->Holding(); }, kSettleMs));
    row.beforeOn();
    adapter_->SetAutoCalculate(true);
    row.whileOn();
    adapter_->SetAutoCalculate(false);
    row.afterOff();
    holding->Release();
    EXPECT_TRUE(EndedWithMapsOfTheScene(calculations, floor, a, asked, row.offsetOfA))
        << "A's side map lies at " << PlaneOffset(*PairingOf(a));
  }
}

// An edit the adapter does not hear of itself (a gain), recorded after the engine has ended
// the calculation asked for but before that end has reached the adapter, is in the maps all
// the same: the engine no longer holds the request then, so the adapter asks again. The
// adapter is kept from hearing the end by not spinning its event loop meanwhile.
TEST_F(SplRunTest, AnEditRecordedAfterTheEngineEndedButBeforeTheAdapterHeardIsInTheMaps) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  CalculatedScene(a, floor);

  ASSERT_NO_FATAL_FAILURE(EndAskedCalculationUnheard());

  RecordingListener second;
  Engine()->AddListener(&second);
  const auto unlistenSecond = qScopeGuard([&] { Engine()->RemoveListener(&second); });
  const auto forget = qScopeGuard([] { CommandProcessor::Instance()->GetUndoStack()->clear(); });
  const std::uint64_t edited = Now();
  const double gain = a->clusterGain();
  CommandProcessor::Instance()->Execute(GenericFunctorCommand(
      QStringLiteral("Modify %1 gain"), [a, gain] { a->setClusterGain(gain - 12.0); },
      [a, gain] { a->setClusterGain(gain); }));
  EXPECT_TRUE(EndedWithMapsOfTheScene(second, floor, a, edited, 0.0));
  EXPECT_FALSE(adapter_->calculationAsked());
}

// Counts the calculations that start, and how they end.
struct CalculationCounter : acoustics::CalcListener {
  void OnCalcStart() override { ++starts; }
  void OnCalcEnd(bool cancelled) override { ++(cancelled ? cancellations : ends); }
  void OnData(std::uint64_t) override {}
  std::atomic<int> starts{0};
  std::atomic<int> cancellations{0};
  std::atomic<int> ends{0};
};

// An edit that nothing calculated depends on, recorded through the undo stack as the pages
// record it while a calculation asked for is held, neither cancels that calculation nor
// starts another: it runs once, to its end.
TEST_F(SplRunTest, AnEditNothingCalculatedDependsOnLeavesAHeldCalculationRunning) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  const auto forget = qScopeGuard([] { CommandProcessor::Instance()->GetUndoStack()->clear(); });
  const auto record = [](const char* text, const std::shared_ptr<Node>& node, std::function<void()> apply,
                         std::function<void()> revert) {
    CommandProcessor::Instance()->Execute(
        GenericFunctorCommand(QString(text).arg(QString::fromStdString(node->name())), apply, revert));
  };
  const struct Row {
    const char* what;
    std::function<void()> edit;
  } rows[] = {
      {"the array renamed",
       [&] {
         record(
             "Modify %1 name", a, [a] { a->setName("Renamed"); }, [a] { a->setName("A"); });
       }},
      {"the array locked",
       [&] {
         record(
             "Modify %1 lock", a, [a] { a->setLocked(true); }, [a] { a->setLocked(false); });
       }},
      {"the array hidden",
       [&] {
         record(
             "Modify %1 visible", a, [a] { a->setVisible(false); }, [a] { a->setVisible(true); });
       }},
      {"a note on the array",
       [&] {
         record(
             "Modify %1 name", a, [a] { a->setUserNote("note"); }, [a] { a->setUserNote(""); });
       }},
      {"the floor coloured",
       [&] {
         record(
             "Modify %1 color", floor, [floor] { floor->setColor(Qt::red); }, [floor] { floor->setColor(Qt::gray); });
       }},
      {"the floor hidden",
       [&] {
         record(
             "Modify %1 visible", floor, [floor] { floor->setVisible(false); }, [floor] { floor->setVisible(true); });
       }},
      {"the floor locked",
       [&] {
         record(
             "Modify %1 lock", floor, [floor] { floor->setLocked(true); }, [floor] { floor->setLocked(false); });
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CalculatedScene(a, floor);
    auto holding = std::make_shared<HoldingSurface>();
    LetGoOnCancel letGoOnCancel(*holding);
    CalculationCounter calculations;
    Engine()->AddListener(&letGoOnCancel);
    Engine()->AddSurface(holding);
    Engine()->AddListener(&calculations);
    const auto cleanUp = qScopeGuard([&] {
      holding->Release();
      Engine()->RemoveListener(&calculations);
      Engine()->RemoveListener(&letGoOnCancel);
      Engine()->RemoveSurface(holding);
    });
    const std::uint64_t asked = Now();
    adapter_->RecalculateSPL();
    ASSERT_TRUE(WaitFor([&] { return holding->Holding(); }, kSettleMs));
    row.edit();
    // Whatever the edit asked for has reached the engine side before the hold is let go.
    ASSERT_TRUE(Idle());
    holding->Release();
    ASSERT_TRUE(WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          return !adapter_->calculationAsked();
        },
        kSettleMs));
    ASSERT_TRUE(Idle());
    std::dynamic_pointer_cast<acoustics::VornAcousticsImpl>(Engine())->WaitForAll(-1);
    EXPECT_EQ(calculations.cancellations.load(), 0);
    EXPECT_EQ(calculations.starts.load(), 1);
    EXPECT_EQ(calculations.ends.load(), 1);
    // A hidden floor shows no map.
    EXPECT_EQ(ShownSince(PairingOf(floor), asked), floor->visible());
    EXPECT_TRUE(ShownSince(PairingOf(a), asked));
  }
}

// A change that reaches the engine neither through the undo stack nor through the scene
// (the air temperature committed in the project settings), made after the engine has ended
// the calculation asked for but before that end has reached the adapter, is in the maps: the
// results of that end do not cover it, so the calculation is asked for again. The adapter
// is kept from hearing the end by not spinning its event loop meanwhile.
TEST_F(SplRunTest, ATemperatureChangedAfterTheEngineEndedButBeforeTheAdapterHeardIsInTheMaps) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  // The project settings' adapter, which keeps the air in step with the project, over a
  // panel without fields; a commit in the settings panel reaches it as below.
  struct NoFields : BoundPropertiesGrid {
    NoFields() : BoundPropertiesGrid("ProjectSettings") {}
    void bindProperties() override {}
    void setupUi() override {}
  } settingsPanel;
  ProjectSettingsAdapter settings(&settingsPanel, nullptr);
  const auto commitTemperature = [&](double celsius) {
    settings.onBoundPropertyChanged(PropertyValueChanged, QStringLiteral("Temperature"), celsius);
  };
  const double temperature = Settings()->temperature();
  // The air is the whole process's: it goes back before the adapter goes.
  const auto restore = qScopeGuard([&] { commitTemperature(temperature); });
  CalculatedScene(a, floor);

  ASSERT_NO_FATAL_FAILURE(EndAskedCalculationUnheard());

  RecordingListener second;
  Engine()->AddListener(&second);
  const auto unlistenSecond = qScopeGuard([&] { Engine()->RemoveListener(&second); });
  const std::uint64_t edited = Now();
  commitTemperature(temperature + 15.0);
  ASSERT_DOUBLE_EQ(Settings()->temperature(), temperature + 15.0);
  ASSERT_TRUE(WaitFor(
      [&] {
        adapter_->ProcessFieldMessages();
        return !adapter_->calculationAsked();
      },
      kSettleMs));
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(second.Ended()) << "nothing was calculated for the new temperature";
  EXPECT_TRUE(ShownSince(PairingOf(floor), edited));
  EXPECT_TRUE(ShownSince(PairingOf(a), edited));
}

// A request still queued when the project is replaced reaches no engine: the fresh one
// would otherwise calculate the next project's maps, though nobody asked for them. The old
// project's moved side plane is held on this side, so the requests queued behind its new
// grid wait while the next project's maps reach the engine side.
TEST_F(SplRunTest, ARequestQueuedWhenTheProjectIsReplacedReachesNoEngine) {
  std::shared_ptr<BeamSpeakerClusterNode> a;
  std::shared_ptr<QuadNode> floor;
  CalculatedScene(a, floor);

  handler_->StopAndDetach();
  MoveSideways(a, 3.0);
  adapter_->RecalculateSPL();
  math::Mat4 moved = floor->transform();
  moved[3] += 5.0;
  floor->setTransform(moved);
  adapter_->VenueChanged(Changed, floor);
  ASSERT_TRUE(Idle()) << "the requests are posted";
  const std::shared_ptr<FieldChunk> plane = PairingOf(a)->chunk;
  std::shared_ptr<FieldMessage> held = adapter_->GetOwnership({plane});
  ASSERT_TRUE(held);

  // Replaced as the main window replaces a project.
  ASSERT_TRUE(VornApp::Get()->RecreateEngine());
  adapter_->VenueChanged(Cleared, nullptr);
  ClearVenue();
  auto next = AddToVenue(MakeArray(1, 1, "Next"));
  auto nextFloor = AddToVenue(MakeFloor("Next floor", 2, -10, 30, 20));
  ASSERT_TRUE(GridsSettled());
  RecordingListener calculations;
  const auto engine = std::dynamic_pointer_cast<acoustics::VornAcousticsImpl>(Engine());
  ASSERT_TRUE(engine);
  engine->AddListener(&calculations);
  const auto unlisten = qScopeGuard([&] { engine->RemoveListener(&calculations); });
  handler_->Start(adapter_->audioMessenger());
  ASSERT_TRUE(WaitFor(
      [&] {
        return std::all_of(adapter_->pairings().begin(), adapter_->pairings().end(),
                           [&](const SplAdapter::Pairing& p) { return handler_->KnowsChunk(p.chunk->id); });
      },
      kSettleMs))
      << "the next project's maps reached the engine side";

  // Let go: the requests, and then the old plane's removal, are taken in turn.
  held.reset();
  ASSERT_TRUE(WaitFor([&] { return !handler_->KnowsChunk(plane->id); }, kSettleMs));
  engine->WaitForAll(-1);
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(calculations.Ids().empty()) << "the fresh engine calculated";
  {
    std::lock_guard<std::mutex> lock(calculations.mutex);
    EXPECT_FALSE(calculations.started);
  }
  EXPECT_FALSE(MapShown(PairingOf(nextFloor)));
  EXPECT_FALSE(MapShown(SharedPlane()));
}

}  // namespace
}  // namespace vornsys::testing
