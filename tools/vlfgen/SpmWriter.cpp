/*
 * Serialises an SpmModel into one byte string: the header, then transformers, polars, drivers and
 * faces, each section as an int32 count followed by its records. Each record writer checks the
 * record's own version to decide which optional fields to emit, and fills fields the model does
 * not carry with zeros, empty strings or fixed filler bytes. gridSize gives the number of grid
 * values a polar holds at a given resolution.
 */
#include "tools/vlfgen/SpmWriter.h"

#include <cmath>

#include "tools/vlfgen/ByteWriter.h"

namespace vornsys::vlfgen {

namespace {

// Writes the values in order with no length prefix, so callers write any count themselves.
void WriteFloats(ByteWriter& out, const std::vector<float>& values) {
  for (float v : values) out.float32(v);
}

void WriteHeader(ByteWriter& out, const SpmHeader& h) {
  out.uint32(h.version);
  out.string(h.name);
  out.string(h.secondName);
  if (h.version >= 0x10000004u) {
    out.string(h.description);
    out.string(h.secondDescription);
  }
  out.box(h.outline[0], h.outline[1], h.outline[2], h.outline[3], h.outline[4], h.outline[5]);
  out.int32(0);
  out.float32(h.weight);
  out.vec3(0, 0, 0);
  out.int32(0);
  out.vec3(0, 0, 0);
  out.int32(0);
  if (h.version >= 0x10000006u) out.vec3(0, 0, 0);
  if (h.version >= 0x10000005u) {
    out.int32(h.blockAFlag);
    if (h.blockAFlag != 0) {
      out.int32(0);
      // The count is in points of 3 floats each, so both poly vectors should hold a multiple of 3
      // floats.
      out.int32(static_cast<int32_t>(h.blockAPoly1.size() / 3));
      WriteFloats(out, h.blockAPoly1);
      out.int32(static_cast<int32_t>(h.blockAPoly2.size() / 3));
      WriteFloats(out, h.blockAPoly2);
    }
  }
  if (h.version >= 0x10000006u) {
    out.int32(h.blockBFlag);
    if (h.blockBFlag != 0) {
      out.int32(0);
      out.float32(0.0f);
      out.int32(h.blockBa);
      out.int32(h.blockBb);
      out.int32(h.blockBc);
      out.int32(0);
      // The product is taken in long long so large dimensions cannot overflow int32; a=2, b=3, c=4
      // gives 96 filler bytes, while a zero or negative product writes none.
      const long long n = 1LL * h.blockBa * h.blockBb * h.blockBc;
      if (n > 0) out.raw(std::string(static_cast<size_t>(4 * n), '\x5a'));
    }
  }
}

void WriteTransformer(ByteWriter& out, const SpmTransformer& t) {
  out.uint32(t.version);
  out.string(t.name);
  out.int32(t.kind);
  out.int32(t.id);
  if (t.version >= 0x10000001u) {
    out.int32(0);
    out.int32(0);
    out.int32(0);
  }
}

void WritePolar(ByteWriter& out, const SpmPolar& p) {
  out.uint32(p.version);
  out.string(p.name);
  out.string("");
  if (p.version >= 0x10000004u) {
    out.string("");
    out.string("");
  }
  out.string("");
  out.float32(p.resolutionDegrees);
  out.box(0, 0, 0, 0, 0, 0);
  out.int32(0);
  out.float32(0.0f);
  out.vec3(0, 0, 0);
  out.int32(p.id);
  out.vec3(0, 0, 0);
  out.string(p.secondName);
  out.int32(0);
  // Only tables 0 to 6 go here; table 7 is written after the vector and only from version
  // 0x10000006.
  for (int table = 0; table < 7; ++table) {
    for (float v : p.bandTables[table]) out.float32(v);
  }
  WriteFloats(out, p.levels);
  if (p.version >= 0x10000005u) {
    out.raw(std::string(16, '\0'));
    out.int32(p.delaysFlag);
    // Delays are written only when the flag is set and levels is non-empty.
    if (p.delaysFlag != 0 && !p.levels.empty()) WriteFloats(out, p.delays);
  }
  if (p.version >= 0x10000006u) {
    out.float32(p.vector[0]);
    out.float32(p.vector[1]);
    out.float32(p.vector[2]);
    for (float v : p.bandTables[7]) out.float32(v);
  }
  if (p.version >= 0x10000007u) out.uint32(p.mask);
}

void WriteDriver(ByteWriter& out, const SpmDriver& d) {
  out.int32(0);
  out.string(d.name);
  for (float a : d.orientation) out.float32(a);
  for (float v : d.location) out.float32(v);
  out.float32(d.gain);
  out.int32(d.transformerId);
  out.int32(d.polarId);
}

void WriteFace(ByteWriter& out, const SpmFace& f) {
  out.int32(f.type);
  // Types 3, 4 and 5 get fixed-length filler of 11, 27 and 12 bytes; any other type writes only
  // its type word.
  switch (f.type) {
    case 2:
      out.int32(0);
      out.int32(f.attribute);
      for (const auto& c : f.corners) {
        for (float v : c) out.float32(v);
      }
      out.int32(0);
      out.int32(0);
      break;
    case 3:
      out.raw(std::string(11, '\x33'));
      break;
    case 4:
      out.raw(std::string(27, '\x44'));
      break;
    case 5:
      out.raw(std::string(12, '\x55'));
      break;
    default:
      break;  // 0 and anything a test wants to be refused: nothing follows
  }
}

}  // namespace

size_t SpmWriter::gridSize(float resolutionDegrees) {
  // The round trip through radians in double reproduces the readers' rounding; if d came out
  // exactly 10, the size would be 28 × 19 × 36 = 19152.
  const double d = static_cast<double>(resolutionDegrees) * 0.017453292519943295 * 57.29577951308232;
  // A zero or negative resolution gives an empty grid rather than a division by zero.
  if (d <= 0.0) return 0;
  return 28u * static_cast<size_t>(std::trunc(180.0 / d) + 1) * static_cast<size_t>(std::trunc(360.0 / d));
}

// Sections follow a fixed order, each counted as int32.
std::string SpmWriter::write(const SpmModel& model) {
  ByteWriter out;
  WriteHeader(out, model.header);
  out.int32(static_cast<int32_t>(model.transformers.size()));
  for (const auto& t : model.transformers) WriteTransformer(out, t);
  out.int32(static_cast<int32_t>(model.polars.size()));
  for (const auto& p : model.polars) WritePolar(out, p);
  out.int32(static_cast<int32_t>(model.drivers.size()));
  for (const auto& d : model.drivers) WriteDriver(out, d);
  out.int32(static_cast<int32_t>(model.faces.size()));
  for (const auto& f : model.faces) WriteFace(out, f);
  return out.bytes();
}

}  // namespace vornsys::vlfgen
