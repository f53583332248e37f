#pragma once

#include <cstdint>
#include <string>

namespace vornsys::vlfgen {

// Little-endian byte sink with the field types of the acoustic-model entry.
class ByteWriter {
 public:
  void int32(int32_t value);
  void uint32(uint32_t value);
  void float32(float value);
  // int32 length, then the bytes (no terminator).
  void string(const std::string& text);
  void vec3(double x, double y, double z);
  // min x, min y, min z, max x, max y, max z
  void box(double x0, double y0, double z0, double x1, double y1, double z1);
  void raw(const std::string& bytes) { bytes_ += bytes; }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace vornsys::vlfgen
