#include "src/data/Field/FieldGenerator.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "acoustics/engine/FieldPoint.h"
#include "acoustics/engine/FieldPoints.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Field/FieldChunk.h"

namespace vornsys::field {

namespace {

using math::FuzzyIsZero;
using math::Vec3;
using ChunkLock = std::lock_guard<std::recursive_timed_mutex>;

void LogError(const char* text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Area of the corner polygon with repeated neighbours dropped; 0 for a polygon that
// cannot span a plane, so collapsed and collinear corners are refused.
double PolygonArea(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  std::vector<Vec3> corners{p0};
  if (p1 != corners.back()) corners.push_back(p1);
  if (p2 != corners.back()) corners.push_back(p2);
  if (p3 != corners.back() && p3 != p0) corners.push_back(p3);
  if (corners.size() < 3) return 0.0;
  const Vec3 normal = (corners[0] - corners[1]).Cross(corners[2] - corners[1]);
  if (FuzzyIsZero(normal.Length())) return 0.0;
  Vec3 sum;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    sum += corners[k].Cross(corners[(k + 1) % corners.size()]);
  }
  return 0.5 * std::fabs(normal.Normalized().Dot(sum));
}

// The longer of two opposite edges in whole steps, rounded half up, at least one.
double IntervalCount(double edgeA, double edgeB, double step) {
  const double count = std::trunc((std::max(edgeA, edgeB) + 0.5 * step) / step);
  return count < 1.0 ? 1.0 : count;
}

struct SegmentHit {
  double s = 0.0;  // parameter on the first segment
  double t = 0.0;  // parameter on the second segment
};

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// Nearest points of segments a + s*d1 and d + t*d2, with w = a - d. A segment of zero
// length is handled as a point first: the general method would otherwise pin s at 0 and
// put every point of a collapsed last column at the start of its row instead of on the
// collapsed corner.
SegmentHit ClosestOnSegments(const Vec3& d1, const Vec3& d2, const Vec3& w) {
  const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2);
  const double d = d1.Dot(w), e = d2.Dot(w);
  if (FuzzyIsZero(a) && FuzzyIsZero(c)) return {};
  if (FuzzyIsZero(c)) return {Clamp01(-d / a), 0.0};
  if (FuzzyIsZero(a)) return {0.0, Clamp01(e / c)};

  const double den = a * c - b * b;
  double sN, sD, tN, tD;
  if (FuzzyIsZero(den)) {
    sN = 0.0, sD = 1.0, tN = e, tD = c;
  } else {
    sN = b * e - c * d, tN = a * e - b * d, sD = tD = den;
    if (sN < 0.0) {
      sN = 0.0, tN = e, tD = c;
    } else if (sN > sD) {
      sN = sD, tN = e + b, tD = c;
    }
  }
  if (tN < 0.0) {
    tN = 0.0;
    if (-d < 0.0) {
      sN = 0.0;
    } else if (-d > a) {
      sN = sD;
    } else {
      sN = -d, sD = a;
    }
  } else if (tN > tD) {
    tN = tD;
    if (b - d < 0.0) {
      sN = 0.0;
    } else if (b - d > a) {
      sN = sD;
    } else {
      sN = b - d, sD = a;
    }
  }
  return {FuzzyIsZero(sN) ? 0.0 : sN / sD, FuzzyIsZero(tN) ? 0.0 : tN / tD};
}

// The grid point of row fraction u and column fraction v: where the row line meets the
// column line, which for a quad without collapsed edges is the bilinear point.
Vec3 GridPoint(double u, double v, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 a = p0 + (p1 - p0) * u, b = p3 + (p2 - p3) * u;
  const Vec3 d = p1 + (p2 - p1) * v, c = p0 + (p3 - p0) * v;
  const Vec3 d1 = b - a, d2 = c - d, w = a - d;
  const SegmentHit hit = ClosestOnSegments(d1, d2, w);
  if (!FuzzyIsZero((w + d1 * hit.s - d2 * hit.t).Length())) {
    LogError("Hit distance too large in TesselateQuad");
  }
  return a + d1 * hit.s;
}

// The triangles of an (rowIntervals + 1) x (columnIntervals + 1) grid of points stored
// row by row; a cell side whose two points coincide gives no sliver.
void AppendGridTriangles(const std::vector<acoustics::FieldPoint>& points, int rowIntervals, int columnIntervals,
                         std::vector<FieldChunk::Triangle>& triangles) {
  const std::int32_t width = columnIntervals + 1;
  const auto same = [&points](std::int32_t a, std::int32_t b) {
    return Vec3(points[a].x, points[a].y, points[a].z) == Vec3(points[b].x, points[b].y, points[b].z);
  };
  for (std::int32_t r = 0; r < rowIntervals; ++r) {
    for (std::int32_t c = 0; c < columnIntervals; ++c) {
      const std::int32_t p = r * width + c, right = p + 1, below = p + width;
      const std::int32_t diagonal = below + 1;
      if (!same(right, diagonal)) triangles.push_back({p, diagonal, right});
      if (!same(p, below)) triangles.push_back({p, below, diagonal});
    }
  }
}

// One grid, built away from the chunk.
struct Grid {
  std::vector<acoustics::FieldPoint> points;
  std::vector<std::int32_t> columnIndices;
  std::vector<std::int32_t> rowIndices;
  std::vector<FieldChunk::Triangle> triangles;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

// Puts a grid built aside into the chunk in one short hold of its lock, so readers wait
// only for the swap, not for the tessellation, and see either the old grid or the new
// one. The points go in as a new set: a fresh set carries the current steady-clock time
// as its creation stamp, which tells the engine side that the grid changed.
void InstallGrid(FieldChunk& chunk, Grid& grid) {
  acoustics::FieldPoints stamped;
  ChunkLock lock(chunk.mutex);
  chunk.Clear();
  stamped.setClusterFilter(chunk.fieldPoints.getClusterFilter());
  chunk.fieldPoints = stamped;
  chunk.fieldPoints.setPoints(std::move(grid.points));
  chunk.columnIndices = std::move(grid.columnIndices);
  chunk.rowIndices = std::move(grid.rowIndices);
  chunk.triangles = std::move(grid.triangles);
  chunk.columns = grid.columns;
  chunk.rows = grid.rows;
}

}  // namespace

void FieldGenerator::TesselateQuad(std::shared_ptr<FieldChunk> chunk, double step, const Vec3& p0, const Vec3& p1,
                                   const Vec3& p2, const Vec3& p3) {
  if (!chunk) {
    LogError("TesselateQuad called with invalid parameters");
    return;
  }
  const auto refuse = [&chunk] {
    chunk->Clear();
    LogError("TesselateQuad passed bad parameters");
  };
  // Non-finite input would turn into NaN geometry or an undefined int conversion below.
  const bool finite = std::isfinite(step) && IsFinite(p0) && IsFinite(p1) && IsFinite(p2) && IsFinite(p3);
  const double area = finite ? PolygonArea(p0, p1, p2, p3) : 0.0;
  if (!finite || FuzzyIsZero(area) || area / step > 1.0e6 || step < 0.001) return refuse();
  const double rowCount = IntervalCount((p3 - p2).Length(), (p1 - p0).Length(), step);
  const double columnCount = IntervalCount((p0 - p3).Length(), (p2 - p1).Length(), step);
  if ((rowCount + 1.0) * (columnCount + 1.0) > kMaxGridPoints) return refuse();
  const int rowIntervals = static_cast<int>(rowCount);
  const int columnIntervals = static_cast<int>(columnCount);

  Grid grid;
  const std::size_t count =
      static_cast<std::size_t>(rowIntervals + 1) * static_cast<std::size_t>(columnIntervals + 1);
  grid.points.reserve(count);
  grid.columnIndices.reserve(count);
  grid.rowIndices.reserve(count);
  for (int i = 0; i <= rowIntervals; ++i) {
    const double u = static_cast<double>(i) / rowIntervals;
    for (int j = 0; j <= columnIntervals; ++j) {
      const double v = static_cast<double>(j) / columnIntervals;
      const Vec3 p = GridPoint(u, v, p0, p1, p2, p3);
      grid.points.push_back({p.x, p.y, p.z, acoustics::FieldPoint::getNextId()});
      grid.columnIndices.push_back(j);
      grid.rowIndices.push_back(i);
    }
  }
  grid.columns = columnIntervals + 1;
  grid.rows = rowIntervals + 1;
  AppendGridTriangles(grid.points, rowIntervals, columnIntervals, grid.triangles);
  InstallGrid(*chunk, grid);
}

void FieldGenerator::GenerateSphere(std::shared_ptr<FieldChunk> chunk, double radius, int columnIntervals,
                                    int rowIntervals, double polarFirst, double polarLast, double azimuthFirst,
                                    double azimuthLast) {
  const bool tooLarge =
      (static_cast<double>(columnIntervals) + 1.0) * (static_cast<double>(rowIntervals) + 1.0) > kMaxGridPoints;
  if (!(radius > 0.0) || columnIntervals <= 0 || rowIntervals <= 0 || !chunk || tooLarge) {
    LogError("GenerateSphere called with invalid parameters");
    return;
  }
  ChunkLock lock(chunk->mutex);
  chunk->Clear();
  const double azimuthStep = (azimuthLast - azimuthFirst) / rowIntervals;
  const double polarStep = (polarLast - polarFirst) / columnIntervals;
  for (int r = 0; r <= rowIntervals; ++r) {
    const double theta = azimuthFirst + r * azimuthStep;
    for (int c = 0; c <= columnIntervals; ++c) {
      const double phi = polarFirst + c * polarStep;
      chunk->AddPoint(radius * std::sin(phi) * std::cos(theta), radius * std::sin(phi) * std::sin(theta),
                      radius * std::cos(phi));
      chunk->columnIndices.push_back(c);
      chunk->rowIndices.push_back(r);
    }
  }
  chunk->columns = columnIntervals + 1;
  chunk->rows = rowIntervals + 1;
  BuildGridTriangles(chunk, rowIntervals, columnIntervals);
}

void FieldGenerator::BuildGridTriangles(const std::shared_ptr<FieldChunk>& chunk, int rowIntervals,
                                        int columnIntervals) {
  if (!chunk || rowIntervals <= 0 || columnIntervals <= 0) return;
  ChunkLock lock(chunk->mutex);
  const std::size_t count =
      static_cast<std::size_t>(rowIntervals + 1) * static_cast<std::size_t>(columnIntervals + 1);
  std::vector<acoustics::FieldPoint> points;
  chunk->fieldPoints.getPoints(0, count, points);
  if (points.size() < count) return;  // the grid does not match the chunk's points
  AppendGridTriangles(points, rowIntervals, columnIntervals, chunk->triangles);
}

}  // namespace vornsys::field
