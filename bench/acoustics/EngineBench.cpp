// Full calculations of reference scenes built from the generated LN24VT archive, measured
// against what the arithmetic allows on this machine:
//  - FmaPeak: the vector multiply-add rate of one core, from a tight kernel in this run;
//  - the bound of a scene: the flops it needs (arrival pairs actually inside the
//    coherence window x bands, plus the per-arrival band work) at that peak;
//  - each scene's wall time as a multiple of the bound with T pool threads on T cores
//    (T = 1, 2, 4 and all), its speed-up over one thread, threads kept busy, arrival
//    pairs per second and the peak resident memory while it calculates.
// Arrays are three-module columns with two beams (144 arrivals per point). Run it pinned
// to chosen cores (taskset -c ...): the T-thread runs take the first T of them.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerFactory.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/LoudspeakerFactory.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/VornAcousticsImpl.h"
#include "acoustics/math/CepstralBasisTables.h"
#include "acoustics/math/Environment.h"
#include "bench/acoustics/ArithmeticBound.h"

namespace vornsys::acoustics {
namespace {

using namespace bench;

constexpr int kArrivalsPerPoint = 3 * 24 * 2;  // modules x drivers x beams

std::shared_ptr<LoudspeakerClusterImpl> makeArray(double y) {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    const std::string archive = VORN_GENERATED_ARCHIVE;
    LoudspeakerFactory::instance().initialize(archive.substr(0, archive.find_last_of('/')));
  });
  auto cluster = std::make_shared<LoudspeakerClusterImpl>();
  for (int i = 0; i < 3; ++i) cluster->addComponent(LoudspeakerFactory::instance().getLoudspeaker("LN24VT"));
  cluster->setLocation(math::Vec3(0.0, y, 4.0));
  for (double steer : {-0.1, 0.05}) {
    auto beam = BeamSteerFactory::instance().createBeam(BeamSteer::SymmetricGainDelay);
    cluster->addBeam(beam);
    math::Angle angle(steer);
    beam->getConstraints()->setSteering(angle);
  }
  return cluster;
}

// An audience plane 1.2 m up, 3 to 43 m in front of the arrays, 40 m wide.
std::shared_ptr<FieldPoints> makePlane(std::size_t count, std::uint64_t firstId) {
  std::vector<FieldPoint> points;
  const std::size_t columns = 200;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = 3.0 + 40.0 * double(i / columns) / double(count / columns + 1);
    const double y = -20.0 + 40.0 * double(i % columns) / double(columns);
    points.push_back({x, y, 1.2, firstId + i});
  }
  auto set = std::make_shared<FieldPoints>();
  set->setPoints(std::move(points));
  return set;
}

void FmaPeak(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fmaPeak());
  // Flops per processor second of one core.
  state.counters["Gflops_one_core"] = fmaPeak() * 1e-9;
}

// Counted on every stride-th point and scaled up: the scenes have no surfaces, so every
// point hears every array its set listens to.
SceneWork countWork(const std::vector<std::shared_ptr<LoudspeakerClusterImpl>>& clusters,
                    const std::vector<std::pair<std::shared_ptr<FieldPoints>, int>>& sets, std::size_t stride) {
  SceneWork work;
  for (const auto& [set, only] : sets) {
    std::vector<FieldPoint> points;
    set->getPoints(0, set->getNumPoints(), points);
    for (std::size_t i = 0; i < points.size(); i += stride) {
      const math::Vec3 at(points[i].x, points[i].y, points[i].z);
      std::vector<Arrival> arrivals;
      for (std::size_t c = 0; c < clusters.size(); ++c) {
        if (only >= 0 && std::size_t(only) != c) continue;
        for (auto& a : clusters[c]->getArrivals(at)) arrivals.push_back(std::move(a));
      }
      work.arrivals += double(arrivals.size()) * double(stride);
      work.pairBands += pairBandsInWindow(arrivals) * double(stride);
    }
  }
  return work;
}

// ---- the scenes ----

// Keeps the calling thread, and the pool threads it creates, on the first T cores the
// program may use; restores the full set when it goes.
class CoreLimit {
 public:
  explicit CoreLimit(int cores) {
    sched_getaffinity(0, sizeof(all_), &all_);
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c) {
      if (CPU_ISSET(c, &all_)) {
        CPU_SET(c, &some);
        ++taken;
      }
    }
    sched_setaffinity(0, sizeof(some), &some);
  }
  ~CoreLimit() { sched_setaffinity(0, sizeof(all_), &all_); }
  static int available() {
    cpu_set_t set;
    sched_getaffinity(0, sizeof(set), &set);
    return CPU_COUNT(&set);
  }

 private:
  cpu_set_t all_;
};

// Seconds of the one-thread run of each scene, for the speed-up of the others.
std::map<std::string, double>& oneThreadSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// arrays: columns 12 m apart; sets: the points split evenly; filtered: each set hears
// one array (the array-plane maps), otherwise every set hears every array. threads: the
// pool's size and the number of cores it gets; 0 takes every core the program may use
// and the pool the engine would choose by itself.
void runScene(benchmark::State& state, const std::string& name, int arrays, std::size_t points, int sets,
              bool filtered, std::size_t stride, bool airLoss = false) {
  const int threads = static_cast<int>(state.range(0));
  const int cores = threads > 0 ? threads : CoreLimit::available();
  Environment::instance().setAirLoss(airLoss);
  std::vector<std::shared_ptr<LoudspeakerClusterImpl>> clusters;
  for (int a = 0; a < arrays; ++a) clusters.push_back(makeArray(12.0 * (a - (arrays - 1) / 2.0)));
  std::vector<std::pair<std::shared_ptr<FieldPoints>, int>> planes;
  for (int s = 0; s < sets; ++s) {
    auto set = makePlane(points / sets, std::uint64_t(s) * points);
    if (filtered) set->setClusterFilter(clusters[s % arrays]->getUid());
    planes.emplace_back(set, filtered ? s % arrays : -1);
  }
  static std::map<std::string, SceneWork> counted;
  if (!counted.count(name)) counted[name] = countWork(clusters, planes, stride);
  const SceneWork work = counted[name];

  double seconds = 0.0, processor = 0.0, peak = 0.0, busyThreads = 0.0;
  {
    CoreLimit limit(cores);
    auto engine = VornAcousticsImpl::create(VornAcousticsImpl::kDefaultSettleStepMs, threads > 0 ? threads : -1);
    for (const auto& c : clusters) engine->AddCluster(c);
    for (int s = 0; s < sets; ++s) engine->AddFieldPoints(s + 1, planes[s].first);
    for (auto _ : state) {
      PeakMemory memory;
      const double cpuStart = processSeconds();
      const auto start = std::chrono::steady_clock::now();
      engine->Calculate(true);
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      state.SetIterationTime(elapsed.count());
      seconds = elapsed.count();
      peak = memory.peakMegabytes();
      processor = processSeconds() - cpuStart;
      busyThreads = processor / elapsed.count();
    }
  }
  if (threads == 1) oneThreadSeconds()[name] = seconds;
  const double bound = work.flops() / (fmaPeak() * cores);
  state.counters["cores"] = cores;
  state.counters["Mflop_per_point"] = work.flops() / double(points) * 1e-6;
  state.counters["bound_ms"] = bound * 1e3;
  // Wall time against the bound of the cores it had; and all processor time spent
  // against the bound of one core: how much work the calculation does beyond the
  // arithmetic, whatever share of the machine it got.
  state.counters["x_bound"] = seconds / bound;
  state.counters["x_bound_cpu"] = processor / (bound * cores);
  if (oneThreadSeconds().count(name)) state.counters["speedup"] = oneThreadSeconds()[name] / seconds;
  // Threads kept busy on average (processor seconds per second of wall time).
  state.counters["busy_threads"] = busyThreads;
  state.counters["pairs_per_s"] = benchmark::Counter(work.pairBands / 28.0, benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = peak;
}

void OneArray2k(benchmark::State& state) { runScene(state, "OneArray2k", 1, 2000, 1, false, 1); }
void OneArray10k(benchmark::State& state) { runScene(state, "OneArray10k", 1, 10000, 1, false, 5); }
// With air absorption, as a designer usually works: every driver's distance then costs
// a loss per band.
void OneArray2kAirLoss(benchmark::State& state) { runScene(state, "OneArray2kAirLoss", 1, 2000, 1, false, 1, true); }
void FourArrays10kFourSets(benchmark::State& state) {
  runScene(state, "FourArrays10kFourSets", 4, 10000, 4, true, 5);
}
void TwoArrays5kBothHeard(benchmark::State& state) { runScene(state, "TwoArrays5kBothHeard", 2, 5000, 1, false, 5); }
void OneArray50k(benchmark::State& state) { runScene(state, "OneArray50k", 1, 50000, 1, false, 25); }

BENCHMARK(FmaPeak)->Iterations(1);
// Threads 1, 2, 4 and every core (0), in one run so the ratios share the machine's state.
BENCHMARK(OneArray2k)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneArray2kAirLoss)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneArray10k)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TwoArrays5kBothHeard)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FourArrays10kFourSets)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneArray50k)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vornsys::acoustics
