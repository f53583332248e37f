#include "src/views/Adapters/SplColorAdapter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys {

namespace {

using math::FuzzyEqual;

struct Rgb {
  int r, g, b;
};

// A diverging ramp from cool blue through light grey to warm red, 33 evenly spaced rows.
constexpr int kLastRow = 32;
constexpr std::array<Rgb, kLastRow + 1> kTable = {{
    {59, 76, 192},   {68, 90, 204},   {77, 104, 215},  {87, 117, 225},  {98, 130, 234},  {108, 142, 241},
    {119, 154, 247}, {130, 165, 251}, {141, 176, 254}, {152, 185, 255}, {163, 194, 255}, {174, 201, 253},
    {184, 208, 249}, {194, 213, 244}, {204, 217, 238}, {213, 219, 230}, {221, 221, 221}, {229, 216, 209},
    {236, 211, 197}, {241, 204, 185}, {245, 196, 173}, {247, 187, 160}, {247, 177, 148}, {247, 166, 135},
    {244, 154, 123}, {241, 141, 111}, {236, 127, 99},  {229, 112, 88},  {222, 96, 77},   {213, 80, 66},
    {203, 62, 56},   {192, 40, 47},   {180, 4, 38},
}};

// Blend width outside the range: levels within 6 dB of an end fade out of its colour.
constexpr double kBlendDb = 6.0;

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

double Fraction(double v) { return std::fmod(std::fmod(v, 1.0) + 1.0, 1.0); }

// Within each sixth of the hue circle, the part near the secondary hue (yellow, cyan,
// magenta) is widened; those hues are narrow bands on a linear ramp and hard to see.
double Warp(double hue) {
  const double s = 6.0 * Fraction(hue);
  const int sector = std::min(5, static_cast<int>(s));
  const double f = s - sector;
  const auto g = [](double u) {
    return (std::sqrt(0.5656854249492381 * u + 0.2571572875253809) - 0.5071067811865475 - 0.2 * u) / 0.2;
  };
  const double warped = sector % 2 == 0 ? sector + g(f) : sector + 1 - g(1.0 - f);
  return Fraction(warped / 6.0);
}

QColor HueColor(double hue) { return QColor::fromHslF(Warp(hue), 1.0, 0.5, 1.0); }

QColor Blend(const QColor& a, const QColor& b, double w) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * w, a.greenF() + (b.greenF() - a.greenF()) * w,
                          a.blueF() + (b.blueF() - a.blueF()) * w, 1.0);
}

// Weight rising from 0 at `from` to 1 at `to`, or one half when the two cannot be told
// apart. A NaN level gets weight 0.
double Ramp(double level, double from, double to) {
  if (FuzzyEqual(from, to)) return 0.5;
  return Clamp01((level - from) / (to - from));
}

}  // namespace

void SplColorAdapter::SetSplRange(double low, double high) {
  if (low > high) {
    DuskwrenLogger::instance()->log(LogLevel::Error, "SPL order incorrect");
    std::swap(low, high);
  }
  low_ = low;
  high_ = high;
}

QColor SplColorAdapter::GetColor(double level) const {
  switch (mode_) {
    case 1:
      return GreyRamp(level);
    case 2:
      return TableRamp(level);
    case 3:
      return HueRamp(level);
    case 4:
      return DiagnosticHue(level);
    default:
      return QColor(255, 0, 255, 255);
  }
}

double SplColorAdapter::Position(double level) const {
  const double c = std::min(high_, std::max(low_, level));
  if (FuzzyEqual(low_, high_)) return 0.5;
  return (c - low_) / (high_ - low_);
}

QColor SplColorAdapter::GreyRamp(double level) const {
  const double t = Position(level);
  return QColor::fromRgbF(t, t, t, 1.0);
}

QColor SplColorAdapter::TableRamp(double level) const {
  const double t = Clamp01(Position(level));
  const int k = std::min(static_cast<int>(std::floor(kLastRow * t)), kLastRow);
  const int n = std::min(k + 1, kLastRow);
  const double positionK = static_cast<double>(k) / kLastRow;
  const double positionN = static_cast<double>(n) / kLastRow;
  if (FuzzyEqual(positionK, positionN)) return QColor(kTable[k].r, kTable[k].g, kTable[k].b);
  const double w = (t - positionK) / (positionN - positionK);
  const auto channel = [w](int from, int to) { return static_cast<int>(from + (to - from) * w); };
  return QColor(channel(kTable[k].r, kTable[n].r), channel(kTable[k].g, kTable[n].g),
                channel(kTable[k].b, kTable[n].b), 255);
}

QColor SplColorAdapter::HueRamp(double level) const {
  if (level > high_) {
    return Blend(HueColor(0.0), QColor(255, 250, 250), Ramp(level, high_, high_ + kBlendDb));
  }
  if (level >= low_) {
    const double h = FuzzyEqual(low_, high_) ? 1.0 / 3.0 : 2.0 / 3.0 - (2.0 / 3.0) * (level - low_) / (high_ - low_);
    return HueColor(h);
  }
  // Below the range, and a level that is not a number, fade to dark violet.
  return Blend(QColor(30, 0, 80), HueColor(2.0 / 3.0), Ramp(level, low_ - kBlendDb, low_));
}

QColor SplColorAdapter::DiagnosticHue(double level) const {
  const double c = std::min(high_, std::max(low_, level));
  return QColor::fromHslF(Fraction(2000.0 / (std::fabs(c) + 0.0001)), 1.0, 0.5, 1.0);
}

}  // namespace vornsys
