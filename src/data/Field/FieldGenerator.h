#pragma once

#include <memory>

#include "src/Utility/Math/Vector3T.h"

namespace vornsys::field {

struct FieldChunk;

// Fills field chunks with grids of receiver points and the triangles that draw them.
// Stateless: every operation works on the chunk it is given, and a reader taking the
// chunk's lock sees either the old grid or the complete new one. A quad's grid is built
// aside and swapped in under a short hold of the lock, so readers never wait for a
// whole tessellation.
class FieldGenerator {
 public:
  // Lays a grid with about `step` metres spacing over the corners p0..p3 (given in order
  // around the quad); rows run along p0->p1, columns along p0->p3. Bad input is logged
  // and leaves the chunk cleared.
  static void TesselateQuad(std::shared_ptr<FieldChunk> chunk, double step, const math::Vec3& p0,
                            const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3);

  // Lays a grid over a section of a sphere around the origin; polar angles from +Z,
  // azimuths about Z from +X. Rows step the azimuth, columns the polar angle.
  static void GenerateSphere(std::shared_ptr<FieldChunk> chunk, double radius, int columnIntervals, int rowIntervals,
                             double polarFirst, double polarLast, double azimuthFirst, double azimuthLast);

  // Appends the triangles of an (rowIntervals + 1) x (columnIntervals + 1) grid stored row
  // by row; cells on a side whose points all coincide give no slivers there.
  static void BuildGridTriangles(const std::shared_ptr<FieldChunk>& chunk, int rowIntervals, int columnIntervals);

  // Largest grid a tessellation builds. The area rule alone admits grids of a billion
  // points for long thin or self-crossing quads at a fine step; a well-shaped quad the
  // area rule admits at the finest offered resolution (0.5 m) stays near two million.
  static constexpr double kMaxGridPoints = 4.0e6;
};

}  // namespace vornsys::field
