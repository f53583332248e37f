// The SPL adapter on the user-interface thread, with the application object's engine.
// No views are drawn (the offscreen platform is enough). Figures:
//   EditToMap:  one 3-module 2-beam array, four 30 x 20 m surfaces at 1 m, automatic
//               calculation on; one surface moved 1 m until its map shows at the new
//               place. Counters: total, settle (edit to the calculation's start, mostly
//               the engine's settle wait), engine (calculation start until the moved
//               surface's set is computed) and rest (total minus both: tessellation,
//               messages, ticks, summation, map building); also the engine's time for
//               all sets of the calculation (the other maps' time to show).
//   ResultTick: a 600,000-point venue (ten 300 x 200 m surfaces at 1 m); a 60,000-point
//               result computed by the engine, from the tick that takes it in to the
//               tick that shows it (the bands are summed on the adapter's worker in
//               between). Time: user-interface thread CPU per result. Counters: the
//               taking tick, the later ticks, the longest tick, and the summation the
//               tick used to run itself (measured here on the same result), with
//               ui_share = user-interface CPU now / (now + that summation).
//   RangeStep:  the same venue with every map shown; one colour-range step (levels are
//               cached per result, band and frequency, so only recolouring remains).
//   UiCallsDuringTesselation: ten 300 x 300 m surfaces at 0.5 m re-tessellated on the
//               worker (automatic calculation off) while the user interface ticks,
//               recolours and runs the visibility pass; counter: the longest such call.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/math/DataSet.h"
#include "bench/views/BenchApplication.h"
#include "bench/views/SyntheticDataSet.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"

namespace {

using namespace vornsys;
using Clock = std::chrono::steady_clock;
using field::FieldChunk;
using field::FieldMessage;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread: the machine running benchmarks may be loaded, and the
// user-interface thread's own work is what counts against a tick.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Page faults of the calling thread so far: filling freshly allocated memory costs a
// fault per page, and on a machine short of free memory each may wait for reclaim, so
// their count says how exposed a tick is to other programs' load.
long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

Node::Ptr Root() { return ProjectDefinition::instance()->venue()->rootNode(); }
std::shared_ptr<acoustics::IVornAcoustics> Engine() { return VornApp::Get()->engine(); }

std::shared_ptr<BeamSpeakerClusterNode> MakeArray() {
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->setName("Array");
  for (int i = 0; i < 3; ++i) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  array->setNumBeams(2);
  math::Mat4 hung;
  hung[11] = 4.0;
  array->setTransform(hung);
  return array;
}

std::shared_ptr<QuadNode> MakeFloor(double x0, double y0, double width, double depth) {
  return Node::Create<QuadNode>("Floor", math::Vec3(x0, y0 + depth, 0), math::Vec3(x0 + width, y0 + depth, 0),
                                math::Vec3(x0 + width, y0, 0), math::Vec3(x0, y0, 0), QColor(90, 90, 90), 1.2, 0.0);
}

SplAdapter::QuadPoints Plane(const std::shared_ptr<LoudspeakerClusterNode>&) {
  return {{math::Vec3(-5, 0, 0), math::Vec3(35, 0, 0), math::Vec3(35, 0, 10), math::Vec3(-5, 0, 10)}};
}

// A fresh engine, an empty venue and an adapter over it.
struct Scene {
  explicit Scene(double resolution) {
    VornApp::Get()->RecreateEngine();
    ProjectDefinition::instance()->projectSettings()->clear();
    ProjectDefinition::instance()->projectSettings()->setSplResolution(resolution);
    adapter = std::make_unique<SplAdapter>(&panel);
    adapter->medialPlaneProvider_ = Plane;
  }
  ~Scene() {
    if (handler) handler->StopAndDetach();
    adapter.reset();
    while (!Root()->children().empty()) Root()->RemoveChildAt(0);
  }
  template <typename T>
  std::shared_ptr<T> Add(std::shared_ptr<T> node) {
    Root()->AddChild(node);
    adapter->VenueChanged(Added, node);
    return node;
  }
  const SplAdapter::Pairing* PairingOf(const Node::Ptr& node) const {
    for (const auto& p : adapter->pairings()) {
      if (p.node == node) return &p;
    }
    return nullptr;
  }
  // Ticks until every queued tessellation is back.
  void AwaitTesselations() {
    for (;;) {
      adapter->ProcessFieldMessages();
      if (std::all_of(adapter->pairings().begin(), adapter->pairings().end(),
                      [](const SplAdapter::Pairing& p) { return p.pendingTesselations == 0; })) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Ticks until every result's levels are summed and shown.
  void AwaitLevels() {
    for (;;) {
      adapter->ProcessFieldMessages();
      if (std::none_of(adapter->pairings().begin(), adapter->pairings().end(),
                       [](const SplAdapter::Pairing& p) { return p.requestedLevels.result != nullptr; })) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The test plays the engine side: messages for it are dropped.
  void DrainEngineSide() {
    while (adapter->audioMessenger()->GetFieldMessage()) {
    }
  }
  // A result for the chunk's present points carrying the given data set.
  static std::shared_ptr<acoustics::FieldPointsData> ResultFor(const std::shared_ptr<FieldChunk>& chunk,
                                                               const std::shared_ptr<acoustics::DataSet>& data) {
    auto result = std::make_shared<acoustics::FieldPointsData>();
    std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
    *result = chunk->fieldPoints;
    result->setDataSet(data);
    return result;
  }
  // Hands a result to the user-interface side as the engine handler would.
  void Deliver(const std::shared_ptr<FieldChunk>& chunk, std::shared_ptr<acoustics::FieldPointsData> result) {
    {
      std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
      chunk->pendingResult = std::move(result);
    }
    adapter->audioMessenger()->PostFieldMessage(FieldMessage::ChunksUpdated, FieldMessage::Chunks{chunk});
  }

  SplPropertiesControl panel;
  std::unique_ptr<SplAdapter> adapter;
  std::shared_ptr<field::AudioEngineHandler> handler;
};

// The engine's first calculation after an edit: when it starts, when the moved surface's
// set is done, and when the whole calculation ends. An end reported before the start
// belongs to a calculation still running from before the edit and is not counted.
struct Timing : acoustics::CalcListener {
  explicit Timing(std::uint64_t setId) : watched(setId) {}
  void OnCalcStart() override {
    std::lock_guard<std::mutex> lock(mutex);
    if (!started) start = Clock::now(), started = true;
  }
  void OnCalcEnd(bool cancelled) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (started && !cancelled && !ended) end = Clock::now(), ended = true;
  }
  void OnData(std::uint64_t id) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (started && id == watched && !computed) data = Clock::now(), computed = true;
  }
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return ended;
  }
  const std::uint64_t watched;
  std::mutex mutex;
  Clock::time_point start, data, end;
  bool started = false, computed = false, ended = false;
};

void BM_EditToMap(benchmark::State& state) {
  Scene scene(1.0);
  scene.handler = VornApp::Get()->engineHandler();
  scene.handler->setPassInterval(std::chrono::milliseconds(100));
  scene.handler->Start(scene.adapter->audioMessenger());
  scene.adapter->setEngineHandler(scene.handler);
  scene.adapter->SetAutoCalculate(true);
  scene.Add(MakeArray());
  std::vector<std::shared_ptr<QuadNode>> floors;
  for (int i = 0; i < 4; ++i) floors.push_back(scene.Add(MakeFloor(2, -40 + 20 * i, 30, 20)));
  const auto shown = [&](const SplAdapter::Pairing* p) {
    return p->entity->visible() && !p->entity->vertices().empty();
  };
  const auto until = [&](const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  until([&] {
    return std::all_of(floors.begin(), floors.end(), [&](const auto& f) { return shown(scene.PairingOf(f)); });
  });
  // Every step starts with the engine idle.
  until([&] { return !Engine()->AnyJobsRunning(); });

  double total = 0, settle = 0, engine = 0, whole = 0;
  double x = 0;
  for (auto _ : state) {
    const auto* pairing = scene.PairingOf(floors[0]);
    Timing timing(pairing->chunk->id);
    Engine()->AddListener(&timing);
    x += 1.0;
    math::Mat4 moved;
    moved[3] = x;
    const auto t0 = Clock::now();
    floors[0]->setTransform(moved);
    scene.adapter->VenueChanged(Changed, floors[0]);
    until([&] { return shown(pairing) && pairing->entity->vertices().front().x > 2 + x - 0.5; });
    const auto t1 = Clock::now();
    until([&] { return timing.Ended() && !Engine()->AnyJobsRunning(); });
    Engine()->RemoveListener(&timing);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    total += Ms(t1 - t0);
    settle += Ms(timing.start - t0);
    engine += Ms(timing.data - timing.start);
    whole += Ms(timing.end - timing.start);
  }
  const double n = double(state.iterations());
  state.counters["total_ms"] = total / n;
  state.counters["settle_ms"] = settle / n;
  state.counters["engine_ms"] = engine / n;
  state.counters["rest_ms"] = (total - settle - engine) / n;
  state.counters["engine_all_sets_ms"] = whole / n;
}
BENCHMARK(BM_EditToMap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Ten 300 x 200 m surfaces at 1 m, their grids in place, and one engine-computed result
// of that grid size.
struct LargeVenue {
  LargeVenue() : scene(1.0) {
    scene.Add(MakeArray());
    for (int i = 0; i < 10; ++i) floors.push_back(scene.Add(MakeFloor(2, -1000 + 210 * i, 300, 200)));
    scene.AwaitTesselations();
    scene.DrainEngineSide();
    auto chunk = scene.PairingOf(floors[0])->chunk;
    auto points = std::make_shared<acoustics::FieldPoints>();
    {
      std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
      *points = chunk->fieldPoints;
    }
    Engine()->AddFieldPoints(chunk->id, points);
    Engine()->Calculate(true);
    data = Engine()->GetData(chunk->id)->getDataSet();
  }
  Scene scene;
  std::vector<std::shared_ptr<QuadNode>> floors;
  std::shared_ptr<acoustics::DataSet> data;
};

void BM_ResultTick(benchmark::State& state) {
  LargeVenue venue;
  ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  std::size_t k = 0;
  double taking = 0, later = 0, longest = 0, summing = 0, longestFirst = 0;
  long firstFaults = 0, laterFaults = 0;
  for (auto _ : state) {
    // The first round gives every map its first result, whose mesh is built for the first time.
    const bool first = k < venue.floors.size();
    const SplAdapter::Pairing* pairing = venue.scene.PairingOf(venue.floors[k++ % venue.floors.size()]);
    const auto chunk = pairing->chunk;
    const auto result = Scene::ResultFor(chunk, venue.data);
    double t0 = ThreadCpuMs();
    const auto summed =
        SplAdapter::LevelCache::Sum(result, settings->splOctaveMode(), settings->splFrequencyCenter());
    summing += ThreadCpuMs() - t0;
    benchmark::DoNotOptimize(summed.levels.data());

    venue.scene.Deliver(chunk, result);
    const std::uint64_t shown = pairing->resultShownEvent;
    t0 = ThreadCpuMs();
    venue.scene.adapter->ProcessFieldMessages();
    double ui = ThreadCpuMs() - t0;
    taking += ui;
    longest = std::max(longest, ui);
    while (pairing->resultShownEvent == shown) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const long faults = ThreadPageFaults();
      t0 = ThreadCpuMs();
      venue.scene.adapter->ProcessFieldMessages();
      const double tick = ThreadCpuMs() - t0;
      (first ? firstFaults : laterFaults) += ThreadPageFaults() - faults;
      later += tick;
      ui += tick;
      longest = std::max(longest, tick);
      if (first) longestFirst = std::max(longestFirst, tick);
    }
    state.SetIterationTime(ui / 1e3);
  }
  const double n = double(state.iterations());
  state.counters["points"] = double(venue.data ? 60501 : 0);
  state.counters["taking_tick_ms"] = taking / n;
  state.counters["later_ticks_ms"] = later / n;
  state.counters["longest_tick_ms"] = longest;
  state.counters["longest_first_show_ms"] = longestFirst;
  // Per result: page faults of the user-interface thread in the ticks after the taking one.
  const double firsts = double(std::min<std::size_t>(k, venue.floors.size()));
  state.counters["first_show_faults"] = double(firstFaults) / firsts;
  state.counters["again_show_faults"] = double(laterFaults) / std::max(1.0, n - firsts);
  state.counters["summing_ms"] = summing / n;
  state.counters["ui_share"] = (taking + later) / (taking + later + summing);
}
BENCHMARK(BM_ResultTick)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RangeStep(benchmark::State& state) {
  LargeVenue venue;
  for (const auto& floor : venue.floors) {
    auto chunk = venue.scene.PairingOf(floor)->chunk;
    venue.scene.Deliver(chunk, Scene::ResultFor(chunk, venue.data));
    venue.scene.AwaitLevels();
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    venue.scene.adapter->SetSplRange(60 + step % 2, 90 + step % 2);
  }
}
BENCHMARK(BM_RangeStep)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_UiCallsDuringTesselation(benchmark::State& state) {
  Scene scene(0.5);
  scene.Add(MakeArray());
  std::vector<std::shared_ptr<QuadNode>> floors;
  for (int i = 0; i < 10; ++i) floors.push_back(scene.Add(MakeFloor(2, -1600 + 310 * i, 300, 300)));
  scene.AwaitTesselations();
  scene.DrainEngineSide();
  for (const auto& floor : floors) {
    auto chunk = scene.PairingOf(floor)->chunk;
    scene.Deliver(
        chunk, Scene::ResultFor(chunk, std::make_shared<bench::SyntheticDataSet>(chunk->fieldPoints.getNumPoints())));
    scene.AwaitLevels();
  }
  double longest = 0;
  int calls = 0;
  for (auto _ : state) {
    const auto timed = [&](const std::function<void()>& call) {
      const auto t0 = Clock::now();
      call();
      longest = std::max(longest, Ms(Clock::now() - t0));
      ++calls;
    };
    for (const auto& floor : floors) timed([&] { scene.adapter->VenueChanged(Changed, floor); });
    bool busy = true;
    int step = 0;
    while (busy) {
      timed([&] { scene.adapter->ProcessFieldMessages(); });
      ++step;
      timed([&] { scene.adapter->SetSplRange(60 + step % 2, 90 + step % 2); });
      timed([&] { scene.adapter->HandleEntityVisibilities(nullptr); });
      busy = std::any_of(scene.adapter->pairings().begin(), scene.adapter->pairings().end(),
                         [](const SplAdapter::Pairing& p) { return p.pendingTesselations > 0; });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    scene.DrainEngineSide();
  }
  state.counters["longest_call_ms"] = longest;
  state.counters["calls"] = calls;
}
BENCHMARK(BM_UiCallsDuringTesselation)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return vornsys::bench::RunWithApplication(argc, argv, VORN_GENERATED_ARCHIVE);
}
