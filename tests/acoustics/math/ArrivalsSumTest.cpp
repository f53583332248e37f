/*
 * Tests the arrival type and the summation of arrivals into band powers. The arrival tests check
 * how ids behave: construction and copy-construction draw new ids, copy assignment keeps the
 * target's own id, and a move brings the source's id and empties the source. They also check that
 * the total delay and initial phase come from the response. The summation tests compare
 * ArrivalsSumCrossPower, both from arrivals and from ArrivalBands rows, against referenceSum.
 * referenceSum adds each arrival's squared magnitude plus twice each overlapping pair's product
 * times its correlation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "acoustics/math/ArrivalBands.h"
#include "acoustics/math/ArrivalsSumCrossPower.h"
#include "acoustics/math/CepstralBasisTables.h"

namespace vornsys::acoustics {
namespace {

using CB = CepstralBasis;
using V = math::Vector3T<double>;
constexpr double kPi = 3.141592653589793;

// Band centre frequencies used to turn delay differences into periods of each band.
const MemoryBlock<double>& bandCentres() { return CepstralBasisTables::freqs(ThirdOctave); }

// An arrival with the same magnitude and the same delay in all 28 bands, at default points, across
// all bands unless a mask is given.
Arrival flat(double magnitude, double delay, uint32_t mask = FrequencyMask::kAllBands) {
  return Arrival(V(), V(),
                 CB(MemoryBlock<double>(28, magnitude), MemoryBlock<double>(28, delay), CB::GainMagnitude,
                    CB::TimeDelay, FrequencyMask(mask)));
}

// For example, a ratio of 4 gives 6.0206 dB and a ratio of 2 gives 3.0103 dB, which are the
// coherent and power-sum gains expected below.
double dB(double powerRatio) { return 10.0 * std::log10(powerRatio); }

// The summation written out pair by pair with the band operations, as the level model
// states it; the production loop must give the same powers.
CB referenceSum(const std::vector<Arrival>& arrivals) {
  CB p(CB::GainPower, CB::TimeDelay);
  const auto& f = bandCentres();
  for (size_t i = 0; i < arrivals.size(); ++i) {
    const auto& hi = arrivals[i].getResponse();
    // These are the pair terms with i = j: each arrival's own power, whatever its phase or mask.
    for (int k = 0; k < 28; ++k) p.values()[k] += hi.values()[k] * hi.values()[k];
    // Starting at i + 1 visits each unordered pair once, and the factor 2 below covers both
    // orders.
    for (size_t j = i + 1; j < arrivals.size(); ++j) {
      const auto& hj = arrivals[j].getResponse();
      // Pairs with no band in common skip the cross term and add only their own powers.
      if (!hi.mask().intersects(hj.mask())) continue;
      MemoryBlock<double> x(28), dphi(28);
      for (int k = 0; k < 28; ++k) {
        dphi[k] = arrivals[i].getInitialPhase()[k] - arrivals[j].getInitialPhase()[k];
        // The delay difference is taken in periods of the band centre. For example, 1 ms at the
        // lowest band gives the 0.0315 used in HalfAPeriodApart.
        x[k] = (arrivals[i].getTotalDelay()[k] - arrivals[j].getTotalDelay()[k]) * f[k];
      }
      const auto rho = CB::calcCorrelation(x, dphi, ThirdOctave);
      for (int k = 0; k < 28; ++k) p.values()[k] += 2.0 * hi.values()[k] * hj.values()[k] * rho[k];
    }
  }
  return p;
}

TEST(Arrival, IdsCopiesAndMoves) {
  Arrival a = flat(1.0, 0.0);
  const Arrival b = flat(2.0, 0.0);
  // Every construction and every copy-construction draws a fresh id.
  EXPECT_NE(a.getId(), b.getId());
  const Arrival copy(a);
  EXPECT_NE(copy.getId(), a.getId());
  EXPECT_EQ(copy.getResponse().values(), a.getResponse().values());

  const uint64_t own = a.getId();
  // Copy assignment takes the response but keeps the target's own id.
  a = b;
  EXPECT_EQ(a.getId(), own);
  EXPECT_EQ(a.getResponse().values()[0], 2.0);

  Arrival source = flat(3.0, 0.0);
  const uint64_t sourceId = source.getId();
  // Move assignment takes the source's id, and the moved-from source is left with empty values and
  // delays.
  a = std::move(source);
  EXPECT_EQ(a.getId(), sourceId);
  EXPECT_EQ(a.getResponse().values()[0], 3.0);
  EXPECT_TRUE(source.getResponse().values().empty());
  EXPECT_TRUE(source.getTotalDelay().empty());
}

TEST(Arrival, IdsAreUniqueAcrossThreads) {
  std::vector<std::vector<uint64_t>> taken(4);
  std::vector<std::thread> threads;
  for (auto& ids : taken) {
    // Each thread appends only to its own vector, so the vectors need no lock. Only getNextUid is
    // shared between threads.
    threads.emplace_back([&ids] {
      for (int i = 0; i < 2000; ++i) ids.push_back(Arrival::getNextUid());
    });
  }
  for (auto& t : threads) t.join();
  std::set<uint64_t> all;
  for (const auto& ids : taken) all.insert(ids.begin(), ids.end());
  // 4 threads times 2000 ids gives 8000. A smaller set would mean an id was handed out twice.
  EXPECT_EQ(all.size(), 8000u);
}

TEST(Arrival, DerivesTotalDelayAndInitialPhase) {
  // Given in decibels: held as magnitudes afterwards.
  const Arrival level(V(1, 2, 3), V(4, 5, 6), CB(CB::GainDecibel, CB::TimeDelay, 20.0, 0.004));
  EXPECT_EQ(level.getResponse().gain(), CB::GainMagnitude);
  // 20 dB is held as a magnitude of 10.
  EXPECT_NEAR(level.getResponse().values()[9], 10.0, 1e-12);
  EXPECT_EQ(level.getWorldPoint().z, 6.0);
  // A flat response has no minimum-phase delay and, with one delay in all bands, no
  // initial phase.
  for (int k = 0; k < 28; ++k) {
    EXPECT_NEAR(level.getTotalDelay()[k], 0.004, 1e-15);
    EXPECT_NEAR(level.getInitialPhase()[k], 0.0, 1e-9);
  }
  // One band 20 dB up: the delays move by that band's column of the matrix.
  MemoryBlock<double> v(28, 1.0);
  // Band 20 is raised to 10, which is 20 dB.
  v[20] = 10.0;
  const Arrival boosted(V(), V(), CB(std::move(v), MemoryBlock<double>(28, 0.004), CB::GainMagnitude, CB::TimeDelay));
  const auto& m = CepstralBasisTables::hilbertTransformMatrix(ThirdOctave);
  // The expected delay is 0.004 plus 0.02 times entry (k, 20) of the 28 by 28 row-major matrix.
  for (int k = 0; k < 28; ++k) EXPECT_NEAR(boosted.getTotalDelay()[k], 0.004 + 0.02 * m[k * 28 + 20], 1e-12);
}

// Band rows derive what an arrival derives at construction, also for the bands the
// minimum-phase rule treats apart: silent, negative (reversed polarity) and no number.
TEST(ArrivalBands, RowsDeriveWhatTheArrivalDerives) {
  // A fixed seed keeps the trials the same on every run.
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  ArrivalBands rows;
  for (int trial = 0; trial < 6; ++trial) {
    MemoryBlock<double> v(28), t(28);
    for (int k = 0; k < 28; ++k) {
      v[k] = 1e-3 + unit(random);
      t[k] = 0.01 + 1e-4 * unit(random);
    }
    // Each trial keeps the earlier special bands and adds one more: a silent band, a negative
    // band, a near-underflow band, a NaN magnitude, then an infinite delay.
    if (trial >= 1) v[3] = 0.0;
    if (trial >= 2) v[11] = -0.5;
    if (trial >= 3) v[17] = 1e-300;
    if (trial >= 4) v[25] = std::numeric_limits<double>::quiet_NaN();
    if (trial >= 5) t[7] = std::numeric_limits<double>::infinity();
    const Arrival arrival(V(), V(),
                          CB(MemoryBlock<double>(v), MemoryBlock<double>(t), CB::GainMagnitude, CB::TimeDelay));
    rows.clear();
    const int row = rows.append(FrequencyMask::kAllBands);
    // derive writes the row's total delay and initial phase through raw pointers into the row's
    // storage.
    ArrivalBands::derive(v.data(), t.data(), rows.totalDelay(row), rows.initialPhase(row));
    for (int k = 0; k < 28; ++k) {
      const double total = arrival.getTotalDelay()[k];
      const double phase = arrival.getInitialPhase()[k];
      // Finite results must agree within a relative tolerance. A non-finite delay must match in
      // NaN-ness, and a non-finite phase only needs to stay non-finite.
      if (std::isfinite(total)) {
        EXPECT_NEAR(rows.totalDelay(row)[k], total, 1e-15 + 1e-12 * std::fabs(total)) << trial << " band " << k;
      } else {
        EXPECT_EQ(std::isnan(rows.totalDelay(row)[k]), std::isnan(total)) << trial << " band " << k;
      }
      if (std::isfinite(phase)) {
        EXPECT_NEAR(rows.initialPhase(row)[k], phase, 1e-9 + 1e-12 * std::fabs(phase)) << trial << " band " << k;
      } else {
        EXPECT_FALSE(std::isfinite(rows.initialPhase(row)[k])) << trial << " band " << k;
      }
    }
  }
  // Rows of arrivals sum to what the arrivals sum to; rows keep their storage when
  // cleared and refilled with fewer.
  std::vector<Arrival> arrivals;
  // 30 flat arrivals with magnitudes 0.5 to 0.79 and delays 1 ms apart by 30 µs steps.
  for (int i = 0; i < 30; ++i) arrivals.push_back(flat(0.5 + 0.01 * i, 0.001 + 3e-5 * i));
  const CB expected = referenceSum(arrivals);
  // The rows are filled with 30 and then refilled with 12, so rows left over from the larger fill
  // must not reach the sum.
  for (int n : {30, 12}) {
    rows.clear();
    for (int i = 0; i < n; ++i) EXPECT_TRUE(rows.append(arrivals[i]));
    double power[28] = {};
    ArrivalsSumCrossPower().sumBands(rows, power);
    const CB fewer = referenceSum(std::vector<Arrival>(arrivals.begin(), arrivals.begin() + n));
    for (int k = 0; k < 28; ++k)
      EXPECT_NEAR(power[k], (n == 30 ? expected : fewer).values()[k], 1e-9 * n * n) << n << " band " << k;
  }
}

TEST(ArrivalsSum, EmptyAndSingle) {
  const ArrivalsSumCrossPower sum;
  // With no arrivals the result still has 28 zero power bands in power and delay form.
  const CB none = sum.sumArrivals({});
  EXPECT_EQ(none.gain(), CB::GainPower);
  EXPECT_EQ(none.time(), CB::TimeDelay);
  ASSERT_EQ(none.values().size(), 28u);
  for (int k = 0; k < 28; ++k) EXPECT_EQ(none.values()[k], 0.0);

  MemoryBlock<double> v(28);
  for (int k = 0; k < 28; ++k) v[k] = 0.1 * (k + 1);
  const CB one = sum.sumArrivals(
      {Arrival(V(), V(), CB(std::move(v), MemoryBlock<double>(28, 0.01), CB::GainMagnitude, CB::TimeDelay))});
  // The squared magnitude of 0.1(k + 1) gives 0.01(k + 1)²; band 0, for instance, gives 0.01.
  for (int k = 0; k < 28; ++k) EXPECT_NEAR(one.values()[k], 0.01 * (k + 1) * (k + 1), 1e-12);
  // The summed result carries zero times, not the input delays.
  for (int k = 0; k < 28; ++k) EXPECT_EQ(one.times()[k], 0.0);
}

TEST(ArrivalsSum, CoherentDisjointAndDistantPairs) {
  const ArrivalsSumCrossPower sum;
  const double a = 0.7;
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    double gainDb;
  };
  std::vector<Case> cases;
  // Two equal in-phase arrivals give 4a², which is 6.0206 dB.
  cases.push_back({"coherent", {}, 6.0206});
  cases.back().arrivals.push_back(flat(a, 0.01));
  cases.back().arrivals.push_back(flat(a, 0.01));
  // The masks 0x00ff00ff and 0xff00ff00 share no bit, so only 2a² remains, which is 3.0103 dB.
  cases.push_back({"disjoint masks", {}, 3.0103});
  cases.back().arrivals.push_back(flat(a, 0.01, 0x00ff00ffu));
  cases.back().arrivals.push_back(flat(a, 0.01, 0xff00ff00u));
  // 0.2 s is more than 5.51 periods of the lowest band centre: beyond the envelope.
  cases.push_back({"beyond the envelope", {}, 3.0103});
  cases.back().arrivals.push_back(flat(a, 0.0));
  cases.back().arrivals.push_back(flat(a, 0.2));
  for (const auto& c : cases) {
    const CB p = sum.sumArrivals(c.arrivals);
    for (int k = 0; k < 28; ++k) EXPECT_NEAR(dB(p.values()[k] / (a * a)), c.gainDb, 1e-4) << c.name << " band " << k;
  }
}

TEST(ArrivalsSum, HalfAPeriodApart) {
  const ArrivalsSumCrossPower sum;
  for (int band : {0, 15, 27}) {
    // dt is half a period of this band's centre. The expected power implies a correlation of
    // −0.955060 there.
    const double dt = 0.5 / bandCentres()[band];
    const CB p = sum.sumArrivals({flat(1.0, 0.003), flat(1.0, 0.003 + dt)});
    EXPECT_NEAR(p.values()[band], 2.0 * (1.0 - 0.955060), 1e-9) << band;
  }
  // 1 ms apart: 5.51 periods or more from 6.3 kHz up (a plain power sum there), partly
  // correlated below.
  const CB p = sum.sumArrivals({flat(1.0, 0.0), flat(1.0, 0.001)});
  // From band 23 up, 1 ms is beyond the envelope, so the power is exactly 1 + 1.
  for (int k = 23; k < 28; ++k) EXPECT_NEAR(p.values()[k], 2.0, 1e-12) << k;
  EXPECT_NEAR(
      p.values()[0],
      2.0 + 2.0 * CepstralBasisTables::correlationEnvelopeValue(0.0315, ThirdOctave) * std::cos(2 * kPi * 0.0315),
      1e-9);
}

TEST(ArrivalsSum, MatchesThePairByPairSum) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const ArrivalsSumCrossPower sum;
  for (int trial = 0; trial < 40; ++trial) {
    // n runs from 2 to 21, and the delay spread cycles through 0.1 ms, 3 ms and 50 ms.
    const int n = trial % 20 + 2;
    const double spread = trial % 3 == 0 ? 1e-4 : (trial % 3 == 1 ? 3e-3 : 0.05);
    std::vector<Arrival> arrivals;
    for (int i = 0; i < n; ++i) {
      MemoryBlock<double> v(28), t(28);
      const double base = 0.02 + spread * unit(random);
      for (int k = 0; k < 28; ++k) {
        // Every fifth arrival is negated, which makes its cross terms subtract.
        v[k] = (0.2 + unit(random)) * (i % 5 == 4 ? -1.0 : 1.0);  // some in reversed polarity
        t[k] = base + 2e-5 * unit(random);
      }
      // In every fourth trial, odd and even arrivals take disjoint halves of the bands, so pairs
      // mixing the two add no cross term.
      const uint32_t mask = trial % 4 == 0 ? (i % 2 ? 0x0000ffffu : 0xffff0000u) : FrequencyMask::kAllBands;
      arrivals.emplace_back(V(), V(),
                            CB(std::move(v), std::move(t), CB::GainMagnitude, CB::TimeDelay, FrequencyMask(mask)));
    }
    const CB fast = sum.sumArrivals(arrivals);
    const CB reference = referenceSum(arrivals);
    for (int k = 0; k < 28; ++k) {
      double scale = 0.0;
      // The tolerance is scaled by the band's total own power times n.
      for (const auto& a : arrivals) scale += a.getResponse().values()[k] * a.getResponse().values()[k];
      EXPECT_NEAR(fast.values()[k], reference.values()[k], 1e-10 * scale * n) << "trial " << trial << " band " << k;
    }
  }
}

// Delay differences of any size, or no number at all, never index past the envelope:
// such pairs add no cross term and the bands keep their power sum.
TEST(ArrivalsSum, UndefinedOrHugeDelaysAddNoCrossTerm) {
  const ArrivalsSumCrossPower sum;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A delay difference of any size, or one that is not finite or not a number, must leave exactly
  // 2.0.
  for (double odd : {1e300, -1e300, 1e9, inf, -inf, nan}) {
    const CB p = sum.sumArrivals({flat(1.0, 0.0), flat(1.0, odd)});
    for (int k = 0; k < 28; ++k) EXPECT_NEAR(p.values()[k], 2.0, 1e-12) << odd << " band " << k;
  }
  for (double none : {inf, nan}) {
    // inf − inf and NaN − NaN are NaN, so even two equal non-finite delays add no cross term.
    const CB p = sum.sumArrivals({flat(1.0, none), flat(1.0, none)});
    for (int k = 0; k < 28; ++k) EXPECT_NEAR(p.values()[k], 2.0, 1e-12) << none << " band " << k;
  }
  MemoryBlock<double> t(28, 0.001);
  t[3] = nan;  // undefined in one band: that band and those above have no phase
  std::vector<Arrival> arrivals;
  arrivals.emplace_back(V(), V(), CB(MemoryBlock<double>(28, 1.0), std::move(t), CB::GainMagnitude, CB::TimeDelay));
  arrivals.push_back(flat(1.0, 0.001));
  const CB p = sum.sumArrivals(arrivals);
  // Band 0 has equal delays in both arrivals, so the sum is coherent and gives 4.
  EXPECT_NEAR(p.values()[0], 4.0, 1e-9);
  for (int k = 3; k < 28; ++k) EXPECT_NEAR(p.values()[k], 2.0, 1e-12) << k;
}

TEST(ArrivalsSum, ArrivalsOffTheBandGridTakeNoPart) {
  const ArrivalsSumCrossPower sum;
  std::vector<Arrival> arrivals;
  arrivals.push_back(flat(1.0, 0.0));
  // An arrival with no bands sits between two equal arrivals. Those two still sum coherently to 4,
  // so the empty one is skipped.
  arrivals.emplace_back(V(), V(), CB(MemoryBlock<double>(), MemoryBlock<double>(), CB::GainMagnitude, CB::TimeDelay));
  arrivals.push_back(flat(1.0, 0.0));
  const CB p = sum.sumArrivals(arrivals);
  for (int k = 0; k < 28; ++k) EXPECT_NEAR(p.values()[k], 4.0, 1e-12);
  // An empty first arrival gives nothing at all.
  std::swap(arrivals[0], arrivals[1]);
  // When the empty arrival comes first, the test expects band 5 to be 0 rather than 4.
  EXPECT_EQ(sum.sumArrivals(arrivals).values()[5], 0.0);
}

}  // namespace
}  // namespace vornsys::acoustics
