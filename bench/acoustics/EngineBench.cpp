// Full calculations of reference scenes built from the generated LN24VT archive: wall
// time, arrival pairs summed per second and the peak resident memory while the scene
// calculates. Arrays are three-module columns with two beams (144 arrivals per point).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

namespace vornsys::acoustics {
namespace {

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

// Resident memory sampled every few milliseconds while a scene calculates.
class PeakMemory {
 public:
  PeakMemory() : thread_([this] { sample(); }) {}
  ~PeakMemory() {
    stop_ = true;
    thread_.join();
  }
  double peakMegabytes() const { return double(peak_.load()) / (1024.0 * 1024.0); }

 private:
  static long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
  }
  void sample() {
    while (!stop_) {
      const long now = residentBytes();
      if (now > peak_) peak_ = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

// Processor time of the whole process so far, seconds (all threads).
double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// arrays: columns 12 m apart; sets: the points split evenly; filtered: each set hears
// one array (the array-plane maps), otherwise every set hears every array.
void runScene(benchmark::State& state, int arrays, std::size_t points, int sets, bool filtered) {
  auto engine = VornAcousticsImpl::create();
  std::vector<std::shared_ptr<LoudspeakerClusterImpl>> clusters;
  for (int a = 0; a < arrays; ++a) {
    clusters.push_back(makeArray(12.0 * (a - (arrays - 1) / 2.0)));
    engine->AddCluster(clusters.back());
  }
  for (int s = 0; s < sets; ++s) {
    auto set = makePlane(points / sets, std::uint64_t(s) * points);
    if (filtered) set->setClusterFilter(clusters[s % arrays]->getUid());
    engine->AddFieldPoints(s + 1, set);
  }
  const double arrivals = double(kArrivalsPerPoint) * (filtered ? 1 : arrays);
  const double pairs = double(points) * arrivals * (arrivals - 1.0) / 2.0;
  double peak = 0.0;
  double busyThreads = 0.0;
  for (auto _ : state) {
    PeakMemory memory;
    const double cpuStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    engine->Calculate(true);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    peak = memory.peakMegabytes();
    busyThreads = (processSeconds() - cpuStart) / elapsed.count();
  }
  // Threads kept busy on average (processor seconds per second of wall time).
  state.counters["busy_threads"] = busyThreads;
  state.counters["pairs_per_s"] = benchmark::Counter(pairs, benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = peak;
  state.counters["points"] = double(points);
}

void OneArray2k(benchmark::State& state) { runScene(state, 1, 2000, 1, false); }
void OneArray10k(benchmark::State& state) { runScene(state, 1, 10000, 1, false); }
void FourArrays10kFourSets(benchmark::State& state) { runScene(state, 4, 10000, 4, true); }
void OneArray50k(benchmark::State& state) { runScene(state, 1, 50000, 1, false); }

BENCHMARK(OneArray2k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneArray10k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FourArrays10kFourSets)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OneArray50k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vornsys::acoustics
