#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/SpmReading.h"

namespace vornsys::acoustics {

class Polar;

// Walks the acoustic-model entry front to back and fills the model: header, transformers,
// polars, drivers and cabinet faces. Most header fields and several record fields belong
// to the layout only and are read and passed over.
class SpmModelReader {
 public:
  // Version thresholds of the optional fields (compared as unsigned numbers).
  static constexpr uint32_t kV1 = 0x10000001;
  static constexpr uint32_t kV4 = 0x10000004;
  static constexpr uint32_t kV5 = 0x10000005;
  static constexpr uint32_t kV6 = 0x10000006;
  static constexpr uint32_t kV7 = 0x10000007;
  static constexpr unsigned kBands = 28;

  // Throws std::invalid_argument for data it cannot pass over.
  static void read(SpmStream& stream, LoudspeakerImpl& model);

  static int tapForKind(int32_t kind);
  // Bands whose limit is positive, and the four unused high bits.
  static uint32_t maskFromLimits(const MemoryBlock<double>& limits);

 private:
  static void readHeader(SpmStream& stream, LoudspeakerImpl& model);
  static std::vector<std::shared_ptr<Transformer>> readTransformers(SpmStream& stream);
  static std::vector<std::shared_ptr<Polar>> readPolars(SpmStream& stream);
  static std::shared_ptr<Polar> readPolar(SpmStream& stream);
  static std::vector<std::shared_ptr<Transducer>> readDrivers(SpmStream& stream);
  static std::vector<DXFFace> readFaces(SpmStream& stream);
};

}  // namespace vornsys::acoustics
