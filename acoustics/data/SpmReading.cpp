/*
 * Implements the field readers of the acoustic-model entry on top of the stream's primitive reads.
 * Strings, point lists and record counts go through requireFits before anything is sized by them.
 * Fixed-size reads rely on the stream answering zero past its end.
 */
#include "acoustics/data/SpmReading.h"

#include <algorithm>
#include <stdexcept>

namespace vornsys::acoustics {

void requireFits(SpmStream& stream, uint64_t count, uint64_t minBytes, const char* what) {
  // A missing stream counts as an empty entry, so any nonzero count with a nonzero minimum throws.
  const uint64_t left = stream ? static_cast<uint64_t>(stream->getNumBytesRemaining()) : 0;
  if (count == 0) return;
  // Divides instead of multiplying, so a huge count cannot overflow. For example, 100 bytes left
  // and 12-byte records allow 8 records, and 9 throws. A zero minimum checks nothing.
  if (minBytes != 0 && count > left / minBytes) {
    throw std::invalid_argument(std::string("Malformed acoustic model: ") + what + " (" + std::to_string(count) +
                                ") exceeds the entry");
  }
}

uint32_t readCount(SpmStream& stream, uint64_t minRecordBytes, const char* what) {
  if (!stream) return 0;
  const int32_t count = stream->readInt();
  // Zero and negative counts both mean no records, and nothing is checked.
  if (count <= 0) return 0;
  requireFits(stream, static_cast<uint64_t>(count), minRecordBytes, what);
  return static_cast<uint32_t>(count);
}

std::string readString(SpmStream& stream) {
  if (!stream) return {};
  const int32_t length = stream->readInt();
  if (length < 0) throw std::invalid_argument("Malformed acoustic model: negative string length");
  // One byte per character must remain.
  requireFits(stream, static_cast<uint64_t>(length), 1, "string length");
  std::string bytes(static_cast<size_t>(length), '\0');
  if (length > 0) stream->read(bytes.data(), static_cast<unsigned>(length));
  const auto zero = bytes.find('\0');
  // Bytes after the first zero are dropped, though they were still consumed.
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}

math::Vector3T<double> readVec3(SpmStream& stream) {
  if (!stream) return {};
  const double x = stream->readFloat();
  const double y = stream->readFloat();
  const double z = stream->readFloat();
  return {x, y, z};
}

math::BBoxT<double> readCube(SpmStream& stream) {
  if (!stream) return {};
  const math::Vector3T<double> a = readVec3(stream);
  const math::Vector3T<double> b = readVec3(stream);
  math::BBoxT<double> box;
  // Each axis is ordered separately, so swapped corners give the same box.
  box.min = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  box.max = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  return box;
}

MemoryBlock<double> readPoly3(SpmStream& stream) {
  if (!stream) return getFloats(9);
  const int32_t count = stream->readInt();
  if (count < 0) throw std::invalid_argument("Malformed acoustic model: negative point count");
  // Each point is three float32, 12 bytes.
  requireFits(stream, static_cast<uint64_t>(count), 12, "point count");
  return readFloats(stream, 3ull * static_cast<uint64_t>(count));
}

std::list<math::Vector3T<double>> readDXFFace(SpmStream& stream) {
  std::list<math::Vector3T<double>> corners;
  for (int i = 0; i < 4; ++i) corners.push_back(readVec3(stream));
  return corners;
}

MemoryBlock<double> readFloats(SpmStream& stream, uint64_t count) {
  if (!stream) return getFloats(count);
  MemoryBlock<double> values(count, 0.0);
  for (uint64_t i = 0; i < count; ++i) values[i] = stream->readFloat();
  return values;
}

MemoryBlock<double> getFloats(uint64_t count) { return MemoryBlock<double>(count, 0.0); }

}  // namespace vornsys::acoustics
