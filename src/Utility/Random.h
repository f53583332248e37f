#pragma once

#include <cstdint>
#include <ostream>

namespace vornsys {

// Seeded permuted congruential generator with 64-bit outputs, in one of two modes fixed at
// construction: 64-bit state (RXS M XS output) or 128-bit state (XSL RR output), both with
// the family's published default constants, so sequences are reproducible anywhere.
class Random {
 public:
  Random(bool use128, std::uint64_t seedLow, std::uint64_t seedHigh);

  void SetSeed(std::uint64_t seedLow, std::uint64_t seedHigh);
  // The current state words (not the seed the generator was given).
  void GetSeed(std::uint64_t& low, std::uint64_t& high) const;

  std::uint64_t Next64To64();
  std::uint64_t Next128To64();

  // Uniform in [0, n); 0 (drawing nothing) when n is below 1.
  int Next(int n);
  // Uniform in [low, high); low (drawing nothing) when high is not above low.
  int Next(int low, int high);
  // In [0, 1]; the largest outputs round to exactly 1.
  double NextDouble();
  double NextDouble(double a, double b);

  // Draws six outputs per mode from seed 42 and compares them with the published values,
  // writing one line per draw; true when all match.
  static bool Test64(std::ostream& out);

 private:
  std::uint64_t NextOutput();
  void Advance();
  // Uniform in [0, range) for range >= 1, by rejecting the biased low values.
  std::uint32_t Bounded(std::uint32_t range);

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
  bool use128_;
};

}  // namespace vornsys
