// The arithmetic a calculation cannot do without, and the machine's rate for it: the
// bound that the engine benchmarks measure their scenes against, and the resident memory
// they sample meanwhile.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "acoustics/math/Arrival.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics::bench {

// Resident memory sampled every few milliseconds while a scene calculates; also the
// resident memory now.
class PeakMemory {
 public:
  PeakMemory() : thread_([this] { sample(); }) {}
  ~PeakMemory() {
    stop_ = true;
    thread_.join();
  }
  double peakMegabytes() const { return double(peak_.load()) / (1024.0 * 1024.0); }

  static long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
  }

 private:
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
inline double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// ---- the machine's arithmetic peak ----

// Processor time of the calling thread, seconds: on a shared machine the kernel below
// is timed by the time it actually ran, not by the time others took the core.
inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Independent multiply-add chains, more than the latency times the issue width, so the
// units never wait; the result is kept so nothing is optimised away. Flops per processor
// second of one core, counting a multiply-add as two.
#if defined(__x86_64__)
__attribute__((target("avx512f"))) inline double fmaRate512(long rounds) {
  __m512d acc[12];
  for (int i = 0; i < 12; ++i) acc[i] = _mm512_set1_pd(1.0 + 1e-3 * i);
  const __m512d a = _mm512_set1_pd(0.999999), b = _mm512_set1_pd(1e-7);
  const double start = threadSeconds();
  for (long r = 0; r < rounds; ++r) {
    for (int i = 0; i < 12; ++i) acc[i] = _mm512_fmadd_pd(acc[i], a, b);
  }
  const double seconds = threadSeconds() - start;
  __m512d sum = acc[0];
  for (int i = 1; i < 12; ++i) sum = _mm512_add_pd(sum, acc[i]);
  benchmark::DoNotOptimize(sum);
  return double(rounds) * 12 * 8 * 2 / seconds;
}

__attribute__((target("avx2,fma"))) inline double fmaRate256(long rounds) {
  __m256d acc[12];
  for (int i = 0; i < 12; ++i) acc[i] = _mm256_set1_pd(1.0 + 1e-3 * i);
  const __m256d a = _mm256_set1_pd(0.999999), b = _mm256_set1_pd(1e-7);
  const double start = threadSeconds();
  for (long r = 0; r < rounds; ++r) {
    for (int i = 0; i < 12; ++i) acc[i] = _mm256_fmadd_pd(acc[i], a, b);
  }
  const double seconds = threadSeconds() - start;
  __m256d sum = acc[0];
  for (int i = 1; i < 12; ++i) sum = _mm256_add_pd(sum, acc[i]);
  benchmark::DoNotOptimize(sum);
  return double(rounds) * 12 * 4 * 2 / seconds;
}
#endif

inline double fmaRateScalar(long rounds) {
  double acc[12];
  for (int i = 0; i < 12; ++i) acc[i] = 1.0 + 1e-3 * i;
  const double start = threadSeconds();
  for (long r = 0; r < rounds; ++r) {
    for (int i = 0; i < 12; ++i) acc[i] = acc[i] * 0.999999 + 1e-7;
    benchmark::ClobberMemory();
  }
  const double seconds = threadSeconds() - start;
  benchmark::DoNotOptimize(acc);
  return double(rounds) * 12 * 2 / seconds;
}

// The best of a few short runs of the widest kernel the processor has (a shared machine
// only ever makes a run slower), measured once per program run.
inline double fmaPeak() {
  static const double peak = [] {
    double best = 0.0;
    for (int run = 0; run < 5; ++run) {
#if defined(__x86_64__)
      if (__builtin_cpu_supports("avx512f")) {
        best = std::max(best, fmaRate512(20000000));
        continue;
      }
      if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        best = std::max(best, fmaRate256(20000000));
        continue;
      }
#endif
      best = std::max(best, fmaRateScalar(20000000));
    }
    return best;
  }();
  return peak;
}

// ---- the work a scene needs ----

// Arithmetic that any evaluation of the level model must do, counted as flops:
// per arrival pair and band inside the coherence window, the delay difference (1), the
// product of the two phasors' real parts plus that of their imaginary parts (3), the
// envelope weight and the accumulation (2); per arrival, the minimum-phase delay, a
// 28 x 28 matrix times its band levels (2 x 784), and per band its power, angle, phasor
// and initial phase (about 8 x 28). Table look-ups, logarithms, sines and sorting come
// on top and are not counted, so the bound is a floor no implementation can go below.
constexpr double kFlopsPerPairBand = 6.0;
constexpr double kFlopsPerArrival = 2.0 * 28 * 28 + 8.0 * 28;

struct SceneWork {
  double pairBands = 0.0;  // pairs inside the window, summed over the bands
  double arrivals = 0.0;
  double flops() const { return pairBands * kFlopsPerPairBand + arrivals * kFlopsPerArrival; }
};

// Pairs whose delay difference stays below the envelope's zero tail, per band: the
// arrivals' delays in hundredths of a period, sorted, then swept with two fingers.
inline double pairBandsInWindow(const std::vector<Arrival>& arrivals) {
  const auto& f = CepstralBasisTables::freqs(ThirdOctave);
  const double reach = CepstralBasisTables::kEnvelopeZeroFrom - 0.5;
  std::vector<double> at(arrivals.size());
  double pairs = 0.0;
  for (int k = 0; k < CepstralBasisTables::kBandCount; ++k) {
    for (std::size_t i = 0; i < arrivals.size(); ++i) at[i] = 100.0 * f[k] * arrivals[i].getTotalDelay()[k];
    std::sort(at.begin(), at.end());
    std::size_t end = 0;
    for (std::size_t a = 0; a < at.size(); ++a) {
      end = std::max(end, a + 1);
      while (end < at.size() && at[end] - at[a] < reach) ++end;
      pairs += double(end - a - 1);
    }
  }
  return pairs;
}

}  // namespace vornsys::acoustics::bench
