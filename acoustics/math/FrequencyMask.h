#pragma once

#include <cstdint>

namespace vornsys::acoustics {

// The set of bands a response is defined in: bit i stands for band i.
class FrequencyMask {
 public:
  static constexpr uint32_t kAllBands = 0xffffffffu;

  FrequencyMask() = default;
  explicit FrequencyMask(uint32_t bits) : bits_(bits) {}
  virtual ~FrequencyMask() = default;
  FrequencyMask(const FrequencyMask&) = default;
  FrequencyMask& operator=(const FrequencyMask&) = default;

  uint32_t bits() const { return bits_; }
  bool test(unsigned band) const { return band < 32 && (bits_ >> band & 1u) != 0; }
  bool intersects(const FrequencyMask& other) const { return (bits_ & other.bits_) != 0; }
  // Number of bands in the set.
  int count() const { return __builtin_popcount(bits_); }

  bool operator==(const FrequencyMask& other) const { return bits_ == other.bits_; }
  bool operator!=(const FrequencyMask& other) const { return bits_ != other.bits_; }

 private:
  uint32_t bits_ = kAllBands;
};

}  // namespace vornsys::acoustics
