#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/SpmReading.h"
#include "acoustics/math/Polar.h"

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

  // Throws std::invalid_argument for data it cannot pass over, for grid data that is not a
  // finite number, and for a model that ends up without drivers. A polar grid whose step
  // count depends on the counting convention (see Polar::StepCount) is read as the format
  // counts it and, when that does not fit the entry, as our own earlier files count it.
  static void read(SpmStream& stream, LoudspeakerImpl& model);

  static int tapForKind(int32_t kind);
  // Bands whose limit is positive, and the four unused high bits.
  static uint32_t maskFromLimits(const MemoryBlock<double>& limits);

 private:
  // One walk over the entry with one step-count convention.
  struct Pass {
    Polar::StepCount counts;
    std::string ambiguousGrid;  // the first grid the other convention would size otherwise
  };
  static void readWith(SpmStream& stream, LoudspeakerImpl& model, Pass& pass);
  static void readHeader(SpmStream& stream, LoudspeakerImpl& model);
  static std::vector<std::shared_ptr<Transformer>> readTransformers(SpmStream& stream);
  static std::vector<std::shared_ptr<Polar>> readPolars(SpmStream& stream, Pass& pass);
  static std::shared_ptr<Polar> readPolar(SpmStream& stream, Pass& pass);
  static std::vector<std::shared_ptr<Transducer>> readDrivers(SpmStream& stream);
  static std::vector<DXFFace> readFaces(SpmStream& stream);
};

}  // namespace vornsys::acoustics
