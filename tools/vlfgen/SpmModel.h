#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vornsys::vlfgen {

// Everything the acoustic-model entry carries, as plain data. Versions choose which
// optional fields SpmWriter writes, so tests can make entries of every version.
struct SpmHeader {
  uint32_t version = 0x10000006;
  std::string name, secondName, description, secondDescription;
  std::array<double, 6> outline{};  // min x, y, z, max x, y, z
  float weight = 0.0f;
  // Block A (version >= 0x10000005): written with this flag; two poly3 blocks when set.
  int32_t blockAFlag = 0;
  std::vector<float> blockAPoly1, blockAPoly2;  // 3 floats per point
  // Block B (version >= 0x10000006): a, b, c give 4*a*b*c bytes when their product is positive.
  int32_t blockBFlag = 0;
  int32_t blockBa = 0, blockBb = 0, blockBc = 0;
};

struct SpmTransformer {
  uint32_t version = 0x10000001;
  std::string name;
  int32_t kind = 0;  // 0..3: taps 0, 25, 70, 100
  int32_t id = 0;
};

struct SpmPolar {
  static constexpr int kBands = 28;
  uint32_t version = 0x10000007;
  std::string name, secondName;
  float resolutionDegrees = 5.0f;
  int32_t id = 0;
  // Per-band blocks 1 to 8; block 2 is the on-axis band level (dB SPL at 1 m), block 4
  // the per-band drive limit; block 8 only from version 0x10000006.
  std::array<std::array<float, kBands>, 8> bandTables{};
  std::vector<float> levels;      // attenuation in dB, azimuth by polar angle by band
  int32_t delaysFlag = 1;         // version >= 0x10000005
  std::vector<float> delays;      // seconds, same layout; written when the flag is set
  std::array<float, 3> vector{};  // version >= 0x10000006
  uint32_t mask = 0xFFFFFFFFu;    // version >= 0x10000007
};

struct SpmDriver {
  std::string name;
  std::array<float, 3> orientation{};  // about x, y, z (radians)
  std::array<float, 3> location{};     // metres, the model's frame
  float gain = 1.0f;
  int32_t transformerId = 0;
  int32_t polarId = 0;
};

struct SpmFace {
  int32_t type = 2;  // 2: a quad; 0, 3, 4, 5: records the reader passes over
  int32_t attribute = 0;
  std::array<std::array<float, 3>, 4> corners{};
};

struct SpmModel {
  SpmHeader header;
  std::vector<SpmTransformer> transformers;
  std::vector<SpmPolar> polars;
  std::vector<SpmDriver> drivers;
  std::vector<SpmFace> faces;
};

}  // namespace vornsys::vlfgen
