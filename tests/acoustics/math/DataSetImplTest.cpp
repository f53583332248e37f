#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>

#include "acoustics/math/DataSetImpl.h"

namespace vornsys::acoustics {
namespace {

using CB = CepstralBasis;
using V = math::Vector3T<double>;
using Levels = DataSetImpl::Levels;

double spl(double power) { return 10.0 * std::log10(power / 4e-10); }

// One arrival whose band powers are the given ones (magnitude = square root).
std::vector<Arrival> withPowers(const std::vector<double>& powers, double delay = 0.01) {
  MemoryBlock<double> magnitude(28);
  for (int k = 0; k < 28; ++k) magnitude[k] = std::sqrt(powers[k]);
  std::vector<Arrival> arrivals;
  arrivals.emplace_back(V(), V(),
                        CB(std::move(magnitude), MemoryBlock<double>(28, delay), CB::GainMagnitude, CB::TimeDelay));
  return arrivals;
}

std::vector<double> distinctPowers() {
  std::vector<double> p(28);
  for (int k = 0; k < 28; ++k) p[k] = 1e-6 * (k + 1) * (k + 2);  // every band subset has its own sum
  return p;
}

void fill(DataSetImpl& data, DataSetImpl::PointArrivals& points, unsigned long maxArrivals = 1) {
  std::atomic<bool> cancel{false};
  data.sumArrivalData(points, 0, points.size(), cancel, maxArrivals);
}

TEST(DataSetImpl, PicksTheBandsOfEveryBandModel) {
  DataSetImpl data;
  DataSetImpl::PointArrivals points;
  points.emplace_back(7, withPowers(distinctPowers()));
  fill(data, points);
  const auto p = distinctPowers();
  auto sumOf = [&](std::initializer_list<int> bands) {
    double s = 0;
    for (int k : bands) s += p[k];
    return s;
  };
  double vocal = 0, all = 0;
  for (int k = 0; k < 28; ++k) all += p[k];
  for (int k = 14; k <= 22; ++k) vocal += p[k];
  struct Case {
    Bandwidth bandwidth;
    double frequency;
    double power;
  };
  const Case cases[] = {
      {ThirdOctave, 1000, p[15]},       {ThirdOctave, 1100, p[16]},          {ThirdOctave, 20000, p[0]},
      {ThirdOctave, 31.5, p[0]},        {ThirdOctave, 16000, p[27]},         {Octave, 31.5, sumOf({0, 1})},
      {Octave, 16000, sumOf({26, 27})}, {Octave, 1000, sumOf({14, 15, 16})}, {Octave, 700, sumOf({14, 15, 16})},
      {Octave, 20000, sumOf({0, 1})},   {VocalBands, 1000, vocal},           {AllBands, 1000, all}};
  for (const auto& c : cases) {
    Levels out;
    data.GetSPL(out, c.bandwidth, c.frequency);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 7u);
    EXPECT_NEAR(out[0].second, spl(c.power), 1e-9) << c.bandwidth << " " << c.frequency;
    double min = 0, max = 0;
    data.GetMinMax(min, max);
    EXPECT_EQ(min, out[0].second);
    EXPECT_EQ(max, out[0].second);
  }
  // Band models without a band list give nothing, whatever out held before.
  for (int bandwidth : {0, 6, 12, 24, 48, 2, -3}) {
    Levels out{{1, 1.0}, {2, 50.0}};
    data.GetSPL(out, static_cast<Bandwidth>(bandwidth), 1000);
    EXPECT_TRUE(out.empty()) << bandwidth;
    double min = 0, max = 0;
    data.GetMinMax(min, max);
    EXPECT_EQ(min, DBL_MAX);
    EXPECT_EQ(max, DBL_MIN);
  }
}

TEST(DataSetImpl, VocalBandsOfOnePascalSquaredEach) {
  DataSetImpl data;
  DataSetImpl::PointArrivals points;
  points.emplace_back(1, withPowers(std::vector<double>(28, 1.0)));
  fill(data, points);
  Levels out;
  data.GetSPL(out, VocalBands, 2500);
  EXPECT_NEAR(out[0].second, 103.52, 0.005);
}

TEST(DataSetImpl, EmptyDataSet) {
  DataSetImpl data;
  double min = 1, max = 1;
  data.GetMinMax(min, max);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 0.0);
  for (Bandwidth b : {Octave, ThirdOctave, VocalBands, AllBands}) {
    Levels out{{3, 3.0}};
    data.GetSPL(out, b, 1000);
    EXPECT_TRUE(out.empty());
    data.GetMinMax(min, max);
    EXPECT_EQ(min, DBL_MAX);
    EXPECT_EQ(max, 2.2250738585072014e-308);
  }
}

// Powers below the reference give levels below 0 dB; the largest of them is the maximum.
TEST(DataSetImpl, MaximumOfLevelsBelowZeroDecibels) {
  DataSetImpl data;
  DataSetImpl::PointArrivals points;
  points.emplace_back(1, withPowers(std::vector<double>(28, 4e-13)));
  points.emplace_back(2, withPowers(std::vector<double>(28, 4e-12)));
  fill(data, points);
  Levels out;
  data.GetSPL(out, ThirdOctave, 1000);
  double min = 0, max = 0;
  data.GetMinMax(min, max);
  EXPECT_NEAR(min, -30.0, 1e-9);
  EXPECT_NEAR(max, -20.0, 1e-9);
}

// A point whose drivers are silent, a point without arrivals and an entry no job filled
// are all silence (0 dB SPL), in every band model.
TEST(DataSetImpl, SilenceNeverReadsAsALevel) {
  DataSetImpl data;
  DataSetImpl::PointArrivals points;
  points.emplace_back(1, withPowers(std::vector<double>(28, 0.0)));
  points.emplace_back(2, std::vector<Arrival>());
  points.emplace_back(3, withPowers(std::vector<double>(28, 1.0)));
  points.emplace_back(4, withPowers(std::vector<double>(28, 1.0)));
  std::atomic<bool> cancel{false};
  data.sumArrivalData(points, 0, 3, cancel, 1);  // the last entry is never filled
  for (Bandwidth b : {Octave, ThirdOctave, VocalBands, AllBands}) {
    Levels out;
    data.GetSPL(out, b, 1000);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].second, 0.0) << b;
    EXPECT_EQ(out[1].second, 0.0) << b;
    EXPECT_GT(out[2].second, 90.0) << b;
    EXPECT_EQ(out[3].second, 0.0) << b;
    EXPECT_EQ(out[3].first, 0u);
  }
}

// A flat source of magnitude 1/r: 6.02 dB less per doubling of distance, in every band
// model.
TEST(DataSetImpl, InverseDistanceLaw) {
  DataSetImpl data;
  DataSetImpl::PointArrivals points;
  const double c = 343.0;
  for (double r : {1.0, 2.0, 4.0, 8.0, 16.0})
    points.emplace_back(static_cast<unsigned long long>(r),
                        withPowers(std::vector<double>(28, 1.0 / (r * r)), r / c));
  fill(data, points);
  for (Bandwidth b : {Octave, ThirdOctave, VocalBands, AllBands}) {
    Levels out;
    data.GetSPL(out, b, 1000);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_NEAR(out[i - 1].second - out[i].second, 6.0206, 1e-4) << b;
  }
}

TEST(DataSetImpl, CancelIsCheckedAtIntervalsThatShrinkWithTheWork) {
  DataSetImpl::PointArrivals points;
  for (int i = 0; i < 600; ++i) points.emplace_back(i + 1, withPowers(std::vector<double>(28, 1.0)));
  std::atomic<bool> cancel{true};
  {
    DataSetImpl data;  // one arrival per point: checked every 512 points
    data.sumArrivalData(points, 1, 600, cancel, 1);
    EXPECT_EQ(data.getResults()[511].id, 512u);
    EXPECT_EQ(data.getResults()[512].id, 0u);
    EXPECT_EQ(data.getResults()[0].id, 0u);
  }
  {
    DataSetImpl data;  // 8 to 15 arrivals: every 64 points
    data.sumArrivalData(points, 1, 600, cancel, 12);
    EXPECT_EQ(data.getResults()[63].id, 64u);
    EXPECT_EQ(data.getResults()[64].id, 0u);
  }
  {
    DataSetImpl data;  // 512 and more: every point
    data.sumArrivalData(points, 1, 600, cancel, 2000);
    EXPECT_EQ(data.getResults()[1].id, 0u);
    EXPECT_EQ(data.getResults().size(), 600u);
  }
}

TEST(DataSetImpl, JobsFillDisjointRangesConcurrently) {
  DataSetImpl::PointArrivals points;
  for (int i = 0; i < 400; ++i) {
    auto two = withPowers(std::vector<double>(28, 1e-4 * (i + 1)));
    two.push_back(two.front());
    points.emplace_back(i + 1, std::move(two));
  }
  DataSetImpl data;
  std::atomic<bool> cancel{false};
  std::vector<std::thread> jobs;
  for (unsigned long j = 0; j < 4; ++j) {
    jobs.emplace_back([&, j] { data.sumArrivalData(points, j * 100, j * 100 + 100, cancel, 2); });
  }
  for (auto& t : jobs) t.join();
  Levels out;
  data.GetSPL(out, ThirdOctave, 1000);
  ASSERT_EQ(out.size(), 400u);
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].first, i + 1);
    EXPECT_NEAR(out[i].second, spl(4e-4 * (i + 1)), 1e-9);  // two coherent arrivals: 4x power
  }
  // A later calculation of fewer points shrinks the results.
  points.resize(10);
  data.sumArrivalData(points, 0, 10, cancel, 2);
  EXPECT_EQ(data.getResults().size(), 10u);
}

// A published data set is summed by the map's worker and, at the same time, by a reader
// on another thread (the test-automation dump). Each keeps its own answer, and the range
// read afterwards is always the range of one whole answer: never the minimum of one and
// the maximum of the other.
TEST(DataSetImpl, TwoReadersSumOneDataSetAtOnce) {
  DataSetImpl::PointArrivals points;
  for (int i = 0; i < 64; ++i) points.emplace_back(i + 1, withPowers(std::vector<double>(28, 1e-6 * (i + 1))));
  DataSetImpl data;
  fill(data, points);
  // One band against three: every level of the octave lies 10 log10(3) dB higher.
  struct Reader {
    Bandwidth bandwidth;
    double factor;
  };
  const Reader readers[] = {{ThirdOctave, 1.0}, {Octave, 3.0}};
  const auto rangeOf = [](const Reader& r) { return std::pair{spl(1e-6 * r.factor), spl(64e-6 * r.factor)}; };
  std::atomic<int> wrongLevels{0}, tornRanges{0};
  std::vector<std::thread> threads;
  for (const Reader& reader : readers) {
    threads.emplace_back([&, reader] {
      for (int pass = 0; pass < 200; ++pass) {
        Levels out;
        data.GetSPL(out, reader.bandwidth, 1000);
        for (size_t i = 0; i < out.size(); ++i) {
          if (std::abs(out[i].second - spl(1e-6 * (i + 1) * reader.factor)) > 1e-9) ++wrongLevels;
        }
        double min = 0, max = 0;
        data.GetMinMax(min, max);
        const auto is = [&](const Reader& r) {
          return std::abs(min - rangeOf(r).first) < 1e-9 && std::abs(max - rangeOf(r).second) < 1e-9;
        };
        if (!is(readers[0]) && !is(readers[1])) ++tornRanges;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrongLevels.load(), 0);
  EXPECT_EQ(tornRanges.load(), 0);
}

}  // namespace
}  // namespace vornsys::acoustics
