// A larger venue, as a designer would build it, with the application object's engine and
// the SPL adapter (offscreen; no views drawn): 15 surfaces (a 100 x 60 m floor, two
// balconies at 6 m, four sloped upper tiers from 8 to 16 m, four surfaces turned by 15,
// 30, -45 and 90 degrees, two vertical walls, a stage and a mixing riser) and 8 arrays of
// 1 to 3 modules with one or two beams, automatic calculation on. Figures:
//   EditToMap/<resolution>: one array moved 0.5 m until every map shows a result of the
//       new position. Counters: total, settle (edit to the start of the calculation that
//       ends, mostly the engine's settle wait), engine (that calculation's start to end)
//       and rest (total minus both: tessellation, messages, ticks, summation, meshes);
//       points; the engine's arrival pairs per band summed (pairs inside the coherence
//       window, counted on a sample of every set's points with the surfaces' shadows), the
//       arithmetic bound of the calculation on the engine's pool and the engine time as a
//       multiple of it; the peak resident memory while editing, the resident memory after
//       the first and after the last edit, and its growth per edit in between.
// Run: build/bench/vorn_bench_large_venue. With --write_venue=<path.kv> it only saves the
// venue as a project (resolution High) for a check in the running program.
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/engine/ThreadPool.h"
#include "bench/acoustics/ArithmeticBound.h"
#include "bench/views/BenchApplication.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/SplTypes.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"

namespace {

using namespace vornsys;
using Clock = std::chrono::steady_clock;
using math::Vec3;

constexpr double kPi = 3.14159265358979323846;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Megabytes(long bytes) { return double(bytes) / (1024.0 * 1024.0); }

Node::Ptr Root() { return ProjectDefinition::instance()->venue()->rootNode(); }
std::shared_ptr<acoustics::IVornAcoustics> Engine() { return VornApp::Get()->engine(); }

// ---- the venue ----

// A surface whose front edge (P4 to P1, width wide) lies on its pivot, turned by the
// given angle about it; the back edge is depth further along the turned x axis. The
// heights are those of the front and the back edge.
std::shared_ptr<QuadNode> Surface(const std::string& name, const Vec3& pivot, double degrees, double depth,
                                  double width, double front, double back) {
  const double angle = degrees * kPi / 180.0;
  auto quad = Node::Create<QuadNode>(name, Vec3(0, width / 2, front), Vec3(depth, width / 2, back),
                                     Vec3(depth, -width / 2, back), Vec3(0, -width / 2, front),
                                     QColor(150, 150, 160, 200), 1.2, angle);
  quad->setTransform(math::Mat4::Translation(pivot) * math::Mat4::RotationZ(angle));
  return quad;
}

// A vertical wall from a to b, height metres tall.
std::shared_ptr<QuadNode> Wall(const std::string& name, const Vec3& a, const Vec3& b, double height) {
  const Vec3 up(0, 0, height);
  return Node::Create<QuadNode>(name, a, b, b + up, a + up, QColor(90, 90, 100, 255), 1.2, 0.0);
}

std::vector<std::shared_ptr<QuadNode>> VenueSurfaces() {
  return {
      Surface("Floor", Vec3(5, 0, 0), 0, 100, 60, 0, 0),
      Surface("Balcony left", Vec3(45, 26, 0), 0, 40, 8, 6, 6),
      Surface("Balcony right", Vec3(45, -26, 0), 0, 40, 8, 6, 6),
      Surface("Upper tier left front", Vec3(105, 15, 0), 0, 10, 30, 8, 12),
      Surface("Upper tier left back", Vec3(115, 15, 0), 0, 10, 30, 12, 16),
      Surface("Upper tier right front", Vec3(105, -15, 0), 0, 10, 30, 8, 12),
      Surface("Upper tier right back", Vec3(115, -15, 0), 0, 10, 30, 12, 16),
      Surface("Side stand", Vec3(20, 38, 0), 15, 12, 6, 2, 2),
      Surface("Box", Vec3(70, 38, 0), 30, 10, 6, 3, 3),
      Surface("Corner stand", Vec3(100, -40, 0), -45, 10, 8, 1, 1),
      Surface("Gallery", Vec3(50, -48, 0), 90, 8, 20, 4, 4),
      Wall("Left wall", Vec3(30, -34, 0), Vec3(90, -34, 0), 10),
      Wall("Mixing wall", Vec3(60, 5, 0), Vec3(60, -5, 0), 3),
      Surface("Stage", Vec3(-10, 0, 0), 0, 12, 24, 1.2, 1.2),
      Surface("Mixing riser", Vec3(70, 10, 0), 0, 6, 6, 0.5, 0.5),
  };
}

// Eight arrays along the stage front, of 1, 2, 3, 1, 2, 3, 1, 2 modules with one or two
// beams in turn.
std::vector<std::shared_ptr<BeamSpeakerClusterNode>> VenueArrays() {
  std::vector<std::shared_ptr<BeamSpeakerClusterNode>> arrays;
  for (int i = 0; i < 8; ++i) {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array " + std::to_string(i + 1));
    for (int m = 0; m < 1 + i % 3; ++m) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    array->setNumBeams(1 + i % 2);
    array->setTransform(math::Mat4::Translation(Vec3(4.0, -28.0 + 8.0 * i, 4.0 + 0.25 * (i % 3))));
    arrays.push_back(array);
  }
  return arrays;
}

// The vertical plane through an array across the venue, as the SPEAKERS / ANALYSIS page
// lays it: along the array's aim over the venue's extent, from its lowest point to 3 m
// above its highest; the shared plane (no array) runs along x through y = 0.
struct Planes {
  double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;

  explicit Planes(const std::vector<std::shared_ptr<QuadNode>>& surfaces) {
    bool first = true;
    for (const auto& quad : surfaces) {
      for (const Vec3& local : quad->points()) {
        const Vec3 p = quad->transform().TransformPoint(local);
        minX = first ? p.x : std::min(minX, p.x), maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y), maxY = first ? p.y : std::max(maxY, p.y);
        minZ = first ? p.z : std::min(minZ, p.z), maxZ = first ? p.z : std::max(maxZ, p.z);
        first = false;
      }
    }
  }
  SplAdapter::QuadPoints operator()(const std::shared_ptr<LoudspeakerClusterNode>& array) const {
    const double y = array ? array->transform().TransformPoint(Vec3()).y : 0.0;
    const double top = maxZ + 3.0;
    return {{Vec3(maxX, y, minZ), Vec3(maxX, y, top), Vec3(minX, y, top), Vec3(minX, y, minZ)}};
  }
};

// ---- the arithmetic ----

// The arrival pairs one calculation of every set sums, and the bound of that work on the
// engine's pool, counted on every stride-th point of each set and scaled up; a path a
// surface blocks brings no arrivals, as in the engine.
acoustics::bench::SceneWork CountWork(const SplAdapter& adapter,
                                      const std::vector<std::shared_ptr<QuadNode>>& surfaces, std::size_t stride) {
  acoustics::bench::SceneWork work;
  const auto free = [&](const Vec3& point, const Vec3& source) {
    const Vec3 d = source - point;
    const double distance = d.Length();
    for (const auto& quad : surfaces) {
      if (quad->hitTest(math::Ray(point, d), distance)) return false;
    }
    return true;
  };
  for (const auto& pairing : adapter.pairings()) {
    std::vector<acoustics::FieldPoint> points;
    std::uint64_t filter = 0;
    {
      std::lock_guard<std::recursive_timed_mutex> lock(pairing.chunk->mutex);
      pairing.chunk->fieldPoints.getPoints(0, pairing.chunk->fieldPoints.getNumPoints(), points);
      filter = pairing.chunk->clusterFilter;
    }
    std::vector<std::shared_ptr<acoustics::LoudspeakerClusterImpl>> clusters;
    for (const auto& node : Root()->children()) {
      auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(node);
      auto cluster = array ? std::dynamic_pointer_cast<acoustics::LoudspeakerClusterImpl>(array->cluster()) : nullptr;
      if (!cluster || cluster->isMuted()) continue;
      if (filter != acoustics::FieldPoints::kAllClusters && cluster->getUid() != filter) continue;
      clusters.push_back(cluster);
    }
    for (std::size_t i = 0; i < points.size(); i += stride) {
      const Vec3 at(points[i].x, points[i].y, points[i].z);
      std::vector<acoustics::Arrival> arrivals;
      for (const auto& cluster : clusters) {
        if (!free(at, cluster->getSourcePoint())) continue;
        for (auto& a : cluster->getArrivals(at)) arrivals.push_back(std::move(a));
      }
      work.arrivals += double(arrivals.size()) * double(stride);
      work.pairBands += acoustics::bench::pairBandsInWindow(arrivals) * double(stride);
    }
  }
  return work;
}

// ---- the edit ----

// The calculation that ends after an edit: its start (the last one before a complete
// end; a change arriving during the settle wait or the calculation starts it again) and
// its end.
struct Timing : acoustics::CalcListener {
  void OnCalcStart() override {
    std::lock_guard<std::mutex> lock(mutex);
    if (!ended) start = Clock::now(), started = true;
  }
  void OnCalcEnd(bool cancelled) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (started && !cancelled && !ended) end = Clock::now(), ended = true;
  }
  void OnData(std::uint64_t) override {}
  std::mutex mutex;
  Clock::time_point start, end;
  bool started = false, ended = false;
};

struct Venue {
  explicit Venue(double resolution) : surfaces(VenueSurfaces()), arrays(VenueArrays()), planes(surfaces) {
    VornApp::Get()->RecreateEngine();
    ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
    settings->clear();
    settings->setSplResolution(resolution);
    adapter = std::make_unique<SplAdapter>(&panel);
    adapter->medialPlaneProvider_ = planes;
    handler = VornApp::Get()->engineHandler();
    handler->Start(adapter->audioMessenger());
    adapter->setEngineHandler(handler);
    adapter->SetAutoCalculate(true);
    for (const auto& quad : surfaces) Add(quad);
    for (const auto& array : arrays) Add(array);
    const std::uint64_t built = SplAdapter::Pairing::eventIndex_;
    Until([&] { return AllShownSince(built); });
    Until([] { return !Engine()->AnyJobsRunning(); });
  }
  ~Venue() {
    handler->StopAndDetach();
    adapter.reset();
    while (!Root()->children().empty()) Root()->RemoveChildAt(0);
  }
  void Add(const Node::Ptr& node) {
    Root()->AddChild(node);
    adapter->VenueChanged(Added, node);
  }
  static void Until(const std::function<bool()>& done) {
    while (!done()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Every map shows a result that came back after the given event stamp was current.
  bool AllShownSince(std::uint64_t stamp) const {
    return std::all_of(adapter->pairings().begin(), adapter->pairings().end(), [stamp](const SplAdapter::Pairing& p) {
      return p.resultReturnedEvent >= stamp && p.resultShownEvent > p.resultReturnedEvent &&
             p.requestedLevels.result == nullptr;
    });
  }
  std::size_t Points() const {
    std::size_t n = 0;
    for (const auto& p : adapter->pairings()) {
      std::lock_guard<std::recursive_timed_mutex> lock(p.chunk->mutex);
      n += p.chunk->fieldPoints.getNumPoints();
    }
    return n;
  }

  std::vector<std::shared_ptr<QuadNode>> surfaces;
  std::vector<std::shared_ptr<BeamSpeakerClusterNode>> arrays;
  Planes planes;
  SplPropertiesControl panel;
  std::unique_ptr<SplAdapter> adapter;
  std::shared_ptr<field::AudioEngineHandler> handler;
};

void BM_EditToMap(benchmark::State& state) {
  const auto resolution = static_cast<SplTypes::Resolution>(state.range(0));
  acoustics::bench::PeakMemory peak;
  Venue venue(SplTypes::resolutionToDouble(resolution));
  const auto& array = venue.arrays[3];
  const Vec3 home = array->transform().TransformPoint(Vec3());
  double total = 0, settle = 0, engine = 0;
  std::vector<long> resident;
  int step = 0;
  for (auto _ : state) {
    Timing timing;
    Engine()->AddListener(&timing);
    ++step;
    const std::uint64_t edited = SplAdapter::Pairing::eventIndex_;
    const auto t0 = Clock::now();
    array->setTransform(math::Mat4::Translation(home + Vec3(0, 0.5 * (step % 2), 0)));
    venue.adapter->VenueChanged(Changed, array);
    Venue::Until([&] { return venue.AllShownSince(edited); });
    const auto t1 = Clock::now();
    Venue::Until([&] {
      std::lock_guard<std::mutex> lock(timing.mutex);
      return timing.ended && !Engine()->AnyJobsRunning();
    });
    Engine()->RemoveListener(&timing);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    total += Ms(t1 - t0);
    settle += Ms(timing.start - t0);
    engine += Ms(timing.end - timing.start);
    resident.push_back(acoustics::bench::PeakMemory::residentBytes());
  }
  const double n = double(state.iterations());
  // The engine's pool as the application sizes it.
  const double pool = acoustics::ThreadPool::ThreadCountFor(-1, juce::SystemStats::getNumCpus(),
                                                            juce::SystemStats::getNumPhysicalCpus());
  const auto work = CountWork(*venue.adapter, venue.surfaces, resolution == SplTypes::High ? 25 : 5);
  const double bound = work.flops() / (acoustics::bench::fmaPeak() * pool);
  state.counters["points"] = double(venue.Points());
  state.counters["total_ms"] = total / n;
  state.counters["settle_ms"] = settle / n;
  state.counters["engine_ms"] = engine / n;
  state.counters["rest_ms"] = (total - settle - engine) / n;
  state.counters["pairs_M"] = work.pairBands / 28.0 * 1e-6;
  state.counters["bound_ms"] = bound * 1e3;
  state.counters["engine_x_bound"] = engine / n / (bound * 1e3);
  state.counters["peak_rss_MB"] = peak.peakMegabytes();
  state.counters["rss_first_MB"] = Megabytes(resident.front());
  state.counters["rss_last_MB"] = Megabytes(resident.back());
  state.counters["rss_growth_per_edit_MB"] =
      resident.size() > 1 ? Megabytes(resident.back() - resident.front()) / double(resident.size() - 1) : 0.0;
}
BENCHMARK(BM_EditToMap)
    ->ArgName("resolution")
    ->Arg(SplTypes::Low)
    ->Arg(SplTypes::Medium)
    ->Arg(SplTypes::High)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Saves the venue as a project at High resolution; true when written.
bool WriteVenue(const QString& path) {
  ProjectDefinition* project = ProjectDefinition::instance();
  project->clear(false);
  for (const auto& quad : VenueSurfaces()) Root()->AddChild(quad);
  for (const auto& array : VenueArrays()) Root()->AddChild(array);
  project->projectSettings()->setSplResolution(SplTypes::resolutionToDouble(SplTypes::High));
  const bool written = project->Save(path);
  while (!Root()->children().empty()) Root()->RemoveChildAt(0);
  project->clear(false);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* option = "--write_venue=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], option, std::strlen(option)) == 0) {
      const QString path = QString::fromUtf8(argv[i] + std::strlen(option));
      int status = 1;
      vornsys::bench::RunWithApplication(argc, argv, VORN_GENERATED_ARCHIVE,
                                         [&] { status = WriteVenue(path) ? 0 : 1; });
      return status;
    }
  }
  return vornsys::bench::RunWithApplication(argc, argv, VORN_GENERATED_ARCHIVE);
}
