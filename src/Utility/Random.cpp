/*
 * Implements both generator modes over two 64-bit state words: 64-bit mode steps only low_, while
 * 128-bit mode treats high_ and low_ as one unsigned __int128. SetSeed, Advance and the two output
 * functions move the state. Bounded, Next and NextDouble shape the raw 64 bits from NextOutput
 * into ranges. Test64 checks both modes against fixed sequences.
 */
#include "src/Utility/Random.h"

namespace vornsys {
namespace {

using uint128 = unsigned __int128;

constexpr std::uint64_t kMultiplier64 = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement64 = 1442695040888963407ULL;
constexpr uint128 kMultiplier128 = (uint128(2549297995355413924ULL) << 64) | 4865540595714422341ULL;
constexpr uint128 kIncrement128 = (uint128(6364136223846793005ULL) << 64) | 1442695040888963407ULL;

// high fills the upper 64 bits, so Join(1, 2) is 2^64 + 2.
uint128 Join(std::uint64_t high, std::uint64_t low) { return (uint128(high) << 64) | low; }

bool CheckMode(std::ostream& out, bool use128, const std::uint64_t (&expected)[6]) {
  Random random(use128, 42, 0);
  bool passed = true;
  // Drawing continues after a mismatch, so every expected value gets its own line.
  for (const std::uint64_t value : expected) {
    const std::uint64_t drawn = use128 ? random.Next128To64() : random.Next64To64();
    out << drawn << " = " << value << " : " << (drawn == value ? 1 : 0) << "\n";
    out.flush();
    passed = passed && drawn == value;
  }
  return passed;
}

}  // namespace

Random::Random(bool use128, std::uint64_t seedLow, std::uint64_t seedHigh) : use128_(use128) {
  SetSeed(seedLow, seedHigh);
}

void Random::SetSeed(std::uint64_t seedLow, std::uint64_t seedHigh) {
  // Zeroing, stepping, adding the seed and stepping again makes equal seeds give equal states. In
  // 64-bit mode Advance leaves high_ at zero, so high_ ends as seedHigh plus any carry from the
  // low word.
  low_ = 0;
  high_ = 0;
  Advance();
  const uint128 state = Join(high_, low_) + Join(seedHigh, seedLow);
  low_ = static_cast<std::uint64_t>(state);
  high_ = static_cast<std::uint64_t>(state >> 64);
  Advance();
}

void Random::GetSeed(std::uint64_t& low, std::uint64_t& high) const {
  low = low_;
  high = high_;
}

void Random::Advance() {
  if (use128_) {
    const uint128 state = Join(high_, low_) * kMultiplier128 + kIncrement128;
    low_ = static_cast<std::uint64_t>(state);
    high_ = static_cast<std::uint64_t>(state >> 64);
  } else {
    low_ = low_ * kMultiplier64 + kIncrement64;
  }
}

std::uint64_t Random::Next64To64() {
  // Output comes from the state before the step, whereas Next128To64 steps first; this path
  // ignores the mode flag and high_.
  const std::uint64_t s = low_;
  low_ = s * kMultiplier64 + kIncrement64;
  const std::uint64_t w = ((s >> ((s >> 59) + 5)) ^ s) * 12605985483714917081ULL;
  return (w >> 43) ^ w;
}

std::uint64_t Random::Next128To64() {
  Advance();
  const std::uint64_t x = high_ ^ low_;
  const unsigned rotation = static_cast<unsigned>(high_ >> 58);  // bits 122 to 127 of the state
  // A zero rotation is returned unchanged, because shifting a 64-bit value left by 64 is
  // undefined.
  return rotation == 0 ? x : (x >> rotation) | (x << (64 - rotation));
}

std::uint64_t Random::NextOutput() { return use128_ ? Next128To64() : Next64To64(); }

std::uint32_t Random::Bounded(std::uint32_t range) {
  // Unsigned wraparound makes 0u - range equal 2^32 - range, so threshold is 2^32 mod range.
  // Rejecting x below it leaves a count of values that range divides. For range 3 the threshold is
  // 1, so only x = 0 is drawn again.
  const std::uint32_t threshold = static_cast<std::uint32_t>(0u - range) % range;
  for (;;) {
    // Keeps bits 20 to 51 of the output.
    const std::uint32_t x = static_cast<std::uint32_t>(NextOutput() >> 20);
    if (x >= threshold) return x % range;
  }
}

int Random::Next(int n) {
  if (n < 1) return 0;
  return static_cast<int>(Bounded(static_cast<std::uint32_t>(n)));
}

int Random::Next(int low, int high) {
  // 64-bit arithmetic: the widest range, INT_MIN to INT_MAX, does not overflow here.
  const std::int64_t range = std::int64_t(high) - std::int64_t(low);
  // E.g. low -5 and high 5 give range 10 and results from -5 to 4.
  if (range < 1) return low;
  return static_cast<int>(low + std::int64_t(Bounded(static_cast<std::uint32_t>(range))));
}

double Random::NextDouble() { return static_cast<double>(NextOutput()) * 0x1p-64; }

double Random::NextDouble(double a, double b) { return a + (b - a) * NextDouble(); }

bool Random::Test64(std::ostream& out) {
  static constexpr std::uint64_t kExpected64[6] = {2856751291373192105ULL, 16080178947257844508ULL,
                                                   2834695273303990327ULL, 11602158113090739945ULL,
                                                   4656999965885591711ULL, 6638384809149589962ULL};
  static constexpr std::uint64_t kExpected128[6] = {2915081201720324186ULL,  13533757442135995717ULL,
                                                    13172715927431628928ULL, 13789878565430171748ULL,
                                                    8308839764963933125ULL,  11940931540510907511ULL};
  out << "Testing rand 64\n";
  // Both modes run before their results are combined, so a failure in one still prints the other.
  const bool passed64 = CheckMode(out, false, kExpected64);
  out << "Testing rand 128\n";
  const bool passed128 = CheckMode(out, true, kExpected128);
  const bool passed = passed64 && passed128;
  out << (passed ? "Rand test succeeded." : "Rand test failed.") << "\n";
  return passed;
}

}  // namespace vornsys
