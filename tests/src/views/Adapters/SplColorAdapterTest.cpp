#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/views/Adapters/SplColorAdapter.h"
#include "tests/src/views/GridControl/LogCapture.h"

using vornsys::SplColorAdapter;

namespace {

struct ColorCase {
  int mode;
  double low, high, level;
  int r, g, b;
};

// Floating-point channels round to the nearest integer either way at exact halves.
void ExpectColor(const QColor& c, const ColorCase& e) {
  ASSERT_TRUE(c.isValid()) << e.mode << " " << e.level;
  EXPECT_NEAR(c.red(), e.r, 1) << "mode " << e.mode << " level " << e.level;
  EXPECT_NEAR(c.green(), e.g, 1) << "mode " << e.mode << " level " << e.level;
  EXPECT_NEAR(c.blue(), e.b, 1) << "mode " << e.mode << " level " << e.level;
  EXPECT_EQ(c.alpha(), 255);
}

}  // namespace

TEST(SplColorAdapterTest, ColoursAtTheEndsInsideAndOutsideTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ColorCase cases[] = {
      // Hue ramp: blue at the lower level, green in the middle, red at the upper level.
      {3, 80, 110, 80, 0, 0, 255},
      {3, 80, 110, 87.5, 0, 255, 255},
      {3, 80, 110, 95, 0, 255, 0},
      {3, 80, 110, 102.5, 255, 255, 0},
      {3, 80, 110, 110, 255, 0, 0},
      {3, 80, 110, 106.25, 255, 163, 0},  // hue 1/12 is widened toward yellow: orange
      // 6 dB blends: to dark violet below, to near white above.
      {3, 80, 110, 77, 15, 0, 168},
      {3, 80, 110, 74, 30, 0, 80},
      {3, 80, 110, -200, 30, 0, 80},
      {3, 80, 110, 113, 255, 125, 125},
      {3, 80, 110, 116, 255, 250, 250},
      {3, 80, 110, 1e9, 255, 250, 250},
      {3, 80, 110, nan, 30, 0, 80},
      // An empty range is green at its level and blends as usual around it.
      {3, 90, 90, 90, 0, 255, 0},
      {3, 90, 90, 93, 255, 125, 125},
      // Table ramp over 0..32, so the level is 32 times the position.
      {2, 0, 32, 0, 59, 76, 192},
      {2, 0, 32, -5, 59, 76, 192},
      {2, 0, 32, 0.5, 63, 83, 198},  // between rows 0 and 1, truncated
      {2, 0, 32, 16, 221, 221, 221},
      {2, 0, 32, 31.5, 186, 22, 42},
      {2, 0, 32, 32, 180, 4, 38},
      {2, 0, 32, 40, 180, 4, 38},
      // Grey ramp.
      {1, 80, 110, 60, 0, 0, 0},
      {1, 80, 110, 95, 128, 128, 128},
      {1, 80, 110, 120, 255, 255, 255},
      // Diagnostic hue: 2000 / 300 has fraction 2/3 (blue).
      {4, 0, 1000, 300, 0, 0, 255},
      // Unknown schemes paint magenta.
      {0, 80, 110, 95, 255, 0, 255},
      {5, 80, 110, 95, 255, 0, 255},
  };
  for (const auto& c : cases) {
    SplColorAdapter adapter;
    adapter.SetSplRange(c.low, c.high);
    adapter.SetMode(c.mode);
    ExpectColor(adapter.GetColor(c.level), c);
  }
}

TEST(SplColorAdapterTest, DefaultSchemeIsTheTableRamp) {
  SplColorAdapter adapter;
  EXPECT_EQ(adapter.Mode(), 2);
  adapter.SetSplRange(80, 110);
  ExpectColor(adapter.GetColor(95), {2, 80, 110, 95, 221, 221, 221});
}

TEST(SplColorAdapterTest, ReversedRangeIsLoggedAndStoredInOrder) {
  vornsys::testing::LogCapture log;
  SplColorAdapter adapter;
  adapter.SetMode(3);
  adapter.SetSplRange(90, 90);
  adapter.SetSplRange(110, 80);
  ExpectColor(adapter.GetColor(80), {3, 80, 110, 80, 0, 0, 255});
  ExpectColor(adapter.GetColor(110), {3, 80, 110, 110, 255, 0, 0});
  log.settle();
  EXPECT_EQ(log.count("SPL order incorrect"), 1);
}
