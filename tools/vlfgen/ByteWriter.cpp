/*
 * Appends fixed-width fields to one growing byte string, each multi-byte value least significant
 * byte first. The wider helpers all reduce to uint32, so the byte order is set in one place.
 */
#include "tools/vlfgen/ByteWriter.h"

#include <cstring>

namespace vornsys::vlfgen {

void ByteWriter::uint32(uint32_t value) {
  // 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void ByteWriter::int32(int32_t value) { uint32(static_cast<uint32_t>(value)); }

void ByteWriter::float32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint32(bits);
}

void ByteWriter::string(const std::string& text) {
  int32(static_cast<int32_t>(text.size()));
  bytes_ += text;
}

void ByteWriter::vec3(double x, double y, double z) {
  float32(static_cast<float>(x));
  float32(static_cast<float>(y));
  float32(static_cast<float>(z));
}

void ByteWriter::box(double x0, double y0, double z0, double x1, double y1, double z1) {
  vec3(x0, y0, z0);
  vec3(x1, y1, z1);
}

}  // namespace vornsys::vlfgen
