#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "acoustics/data/ZipFile.h"
#include "acoustics/math/MemoryBlock.h"
#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Vector3T.h"

// Field readers of the acoustic-model entry. Each takes the stream's owner by reference
// and reads nothing (answering zeros or an empty value) when it holds no stream.
// Fixed-size fields past the end of the entry read as zeros, so a truncated entry ends
// in zero records. Variable sizes are checked against the bytes left before anything is
// allocated: a length or count that cannot fit throws std::invalid_argument, so a damaged
// entry can neither allocate without limit nor read past its end.
namespace vornsys::acoustics {

using SpmStream = std::unique_ptr<ZipFile::ZipStream>;

// int32 length n, then n bytes; the text ends at the first zero byte.
std::string readString(SpmStream& stream);
math::Vector3T<double> readVec3(SpmStream& stream);
// Six float32: min x, y, z, max x, y, z; each axis ordered so that min <= max.
math::BBoxT<double> readCube(SpmStream& stream);
// int32 count n, then 3n float32; 9 zeros without a stream.
MemoryBlock<double> readPoly3(SpmStream& stream);
// Four vec3 corners.
std::list<math::Vector3T<double>> readDXFFace(SpmStream& stream);
// count float32; the caller bounds a count that comes from the entry (requireFits).
MemoryBlock<double> readFloats(SpmStream& stream, uint64_t count);
MemoryBlock<double> getFloats(uint64_t count);

// Throws unless count records of at least minBytes each fit in what is left.
void requireFits(SpmStream& stream, uint64_t count, uint64_t minBytes, const char* what);
// Reads a record count; negative counts are no records.
uint32_t readCount(SpmStream& stream, uint64_t minRecordBytes, const char* what);

}  // namespace vornsys::acoustics
