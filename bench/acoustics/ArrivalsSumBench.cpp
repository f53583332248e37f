// Times the summation of all arrivals at one receiver point, the innermost loop of every
// coverage-map calculation (arrival pairs x 28 bands per point).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "acoustics/math/ArrivalsSumCrossPower.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {
namespace {

using CB = CepstralBasis;
using V = math::Vector3T<double>;

// Columns of 24 drivers 4 cm apart, modules stacked, at lateral offset y; with two beams
// every driver arrives twice with different steering delays. The receiver is 15 m away,
// 1.5 m up.
void addColumn(std::vector<Arrival>& arrivals, double y, int modules, int beams) {
  const V receiver(15.0, 2.0, 1.5);
  for (int beam = 0; beam < beams; ++beam) {
    for (int d = 0; d < 24 * modules; ++d) {
      const V driver(0.0, y, 0.04 * d);
      const double r = (receiver - driver).Length();
      MemoryBlock<double> magnitude(28);
      MemoryBlock<double> delay(28);
      for (int k = 0; k < 28; ++k) {
        magnitude[k] = (1.0 + 0.3 * std::sin(0.37 * k + d)) / r;  // some directivity ripple
        delay[k] = r / 343.0 + (beam + 1) * 2e-5 * d + 1e-5 * std::cos(0.1 * k * d);
      }
      arrivals.emplace_back(driver, receiver,
                            CB(std::move(magnitude), std::move(delay), CB::GainMagnitude, CB::TimeDelay));
    }
  }
}

// 24: one module; 72: three stacked modules; 144: three modules with two beams.
std::vector<Arrival> oneArray(int count) {
  std::vector<Arrival> arrivals;
  addColumn(arrivals, 0.0, count == 24 ? 1 : 3, count == 144 ? 2 : 1);
  return arrivals;
}

// The same number of arrivals from a left and a right array 12 m apart: pairs across the
// arrays lie beyond the envelope in the upper bands.
std::vector<Arrival> twoArrays(int count) {
  std::vector<Arrival> arrivals;
  for (double y : {-6.0, 6.0}) {
    std::vector<Arrival> side;
    addColumn(side, y, 3, 1);
    side.erase(side.begin() + count / 2, side.end());
    for (auto& a : side) arrivals.push_back(std::move(a));
  }
  return arrivals;
}

void runSum(benchmark::State& state, const std::vector<Arrival>& arrivals) {
  const ArrivalsSumCrossPower sum;
  for (auto _ : state) benchmark::DoNotOptimize(sum.sumArrivals(arrivals));
  const int64_t n = static_cast<int64_t>(arrivals.size());
  state.SetItemsProcessed(state.iterations() * n * (n - 1) / 2);
  state.SetLabel("items = arrival pairs (x 28 bands)");
}

void SumArrivalsOneArray(benchmark::State& state) { runSum(state, oneArray(static_cast<int>(state.range(0)))); }
BENCHMARK(SumArrivalsOneArray)->Arg(24)->Arg(72)->Arg(144);

void SumArrivalsTwoArrays(benchmark::State& state) { runSum(state, twoArrays(static_cast<int>(state.range(0)))); }
BENCHMARK(SumArrivalsTwoArrays)->Arg(24)->Arg(72)->Arg(144);

// The same sum pair by pair with a cosine per pair and band and no skipping: the cost
// the summation would have without its rewrite, for comparison.
void SumArrivalsPairByPair(benchmark::State& state) {
  const auto arrivals = oneArray(static_cast<int>(state.range(0)));
  const double* f = CepstralBasisTables::freqs(ThirdOctave).data();
  for (auto _ : state) {
    double p[28] = {};
    for (size_t i = 0; i < arrivals.size(); ++i) {
      const auto& hi = arrivals[i].getResponse().values();
      for (int k = 0; k < 28; ++k) p[k] += hi[k] * hi[k];
      for (size_t j = i + 1; j < arrivals.size(); ++j) {
        const auto& hj = arrivals[j].getResponse().values();
        for (int k = 0; k < 28; ++k) {
          const double x = (arrivals[i].getTotalDelay()[k] - arrivals[j].getTotalDelay()[k]) * f[k];
          const double dphi = arrivals[i].getInitialPhase()[k] - arrivals[j].getInitialPhase()[k];
          p[k] += 2.0 * hi[k] * hj[k] * CepstralBasisTables::envelopeAt(x) * std::cos(6.283185307179586 * x - dphi);
        }
      }
    }
    benchmark::DoNotOptimize(p);
  }
  const int64_t n = static_cast<int64_t>(arrivals.size());
  state.SetItemsProcessed(state.iterations() * n * (n - 1) / 2);
}
BENCHMARK(SumArrivalsPairByPair)->Arg(24)->Arg(72)->Arg(144);

// Making an arrival derives its minimum-phase delay (a 28 x 28 matrix product over band
// levels) and initial phase; the cluster makes one per driver and receiver point.
void MakeArrival(benchmark::State& state) {
  MemoryBlock<double> magnitude(28);
  MemoryBlock<double> delay(28);
  for (int k = 0; k < 28; ++k) {
    magnitude[k] = 0.05 * (1.0 + 0.3 * std::sin(0.37 * k));
    delay[k] = 0.043 + 1e-5 * k;
  }
  const CB response(std::move(magnitude), std::move(delay), CB::GainMagnitude, CB::TimeDelay);
  for (auto _ : state) benchmark::DoNotOptimize(Arrival(V(), V(), response));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MakeArrival);

}  // namespace
}  // namespace vornsys::acoustics
