/*
 * Tests GeometryGL's vertex building without a GL context: quads, triangles, screen-space and
 * world lines, dashes, ellipses, rings, point lists, cylinders and spheres, checking vertex
 * counts, the primitive mode, and the values read back from the interleaved float list. Every
 * vertex holds position, normal, four colour floats and two texture coordinates, in that order,
 * and VertexAt decodes one vertex by that layout. Closed shapes are added in both windings, which
 * doubles their counts. Invalid arguments add no vertices, and whether the mode is still set
 * differs by primitive.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <string>
#include <vector>

#include "src/views/Render/GeometryGL.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::opengl {
namespace {

using math::Vec3;

// One vertex of the interleaved list, read back by its documented layout.
struct Vertex {
  // The field order matches the interleaved layout: three position floats, three normal floats,
  // RGBA, then s and t.
  Vec3 position, normal;
  float rgba[4];
  float s, t;
};

// Vertex i starts at float i * kFloatsPerVertex; the two vectors are built from floats, so
// positions come back with float precision.
Vertex VertexAt(const GeometryGL& g, int index) {
  const float* f = g.vertices().data() + index * GeometryGL::kFloatsPerVertex;
  return {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8], f[9]}, f[10], f[11]};
}

// Comparing squared lengths avoids a square root; the default 1e-6 tolerance absorbs the float
// rounding of stored positions.
bool Near(const Vec3& a, const Vec3& b, double tolerance = 1e-6) {
  return (a - b).SquaredLength() <= tolerance * tolerance;
}

// Matches on the end of a line, because logged lines carry a prefix before the "(E):" severity
// marker.
int CountEndingWith(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const auto& line : lines) {
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++n;
  }
  return n;
}

// A 2 by 1 rectangle in the z = 0 plane, counter-clockwise when seen from +z.
const Vec3 kP1(0, 0, 0), kP2(2, 0, 0), kP3(2, 1, 0), kP4(0, 1, 0);

// A one-sided quad is two triangles, 6 vertices or 72 floats; the two-sided one adds both back
// faces for 12 vertices. Each vertex keeps its corner's colour and the normal (0,0,1), back faces
// included, and both texture coordinates are -1 when none are given.
TEST(GeometryGLTest, QuadFrontAndBackFacesCarryEachCornersColour) {
  const QColor c1(Qt::red), c2(Qt::green), c3(Qt::blue), c4(Qt::yellow);
  GeometryGL one, two;
  one.addQuad(kP1, kP2, kP3, kP4, c1, c2, c3, c4, false);
  two.addQuad(kP1, kP2, kP3, kP4, c1, c2, c3, c4, true);
  EXPECT_EQ(one.mode(), GeometryGL::kTriangles);
  EXPECT_EQ(one.vertices().size(), 72u);
  EXPECT_EQ(two.vertexCount(), 12);

  // Triangles (p1 p2 p3) (p3 p4 p1), then the back faces (p1 p3 p2) (p3 p1 p4).
  const Vec3 order[12] = {kP1, kP2, kP3, kP3, kP4, kP1, kP1, kP3, kP2, kP3, kP1, kP4};
  const QColor colours[12] = {c1, c2, c3, c3, c4, c1, c1, c3, c2, c3, c1, c4};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const Vertex v = VertexAt(two, i);
    EXPECT_TRUE(Near(v.position, order[i]));
    EXPECT_TRUE(Near(v.normal, {0, 0, 1}));
    EXPECT_FLOAT_EQ(v.rgba[0], float(colours[i].redF()));
    EXPECT_FLOAT_EQ(v.rgba[1], float(colours[i].greenF()));
    EXPECT_FLOAT_EQ(v.rgba[2], float(colours[i].blueF()));
    EXPECT_FLOAT_EQ(v.rgba[3], 1.0f);
    EXPECT_EQ(v.s, -1.0f);
    EXPECT_EQ(v.t, -1.0f);
  }
}

// Four collinear corners span no plane, so the normal comes out as the zero vector, yet all 6
// vertices are still added.
TEST(GeometryGLTest, DegenerateQuadStillAddsVerticesWithZeroNormal) {
  GeometryGL g;
  g.addQuad({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, Qt::white, false);
  ASSERT_EQ(g.vertexCount(), 6);
  EXPECT_EQ(VertexAt(g, 0).normal, Vec3());
}

// The corners get (s,t) pairs (0.1,0.2), (0.3,0.4) and (0.5,0.6); the reverse winding p1 p3 p2
// gives s order 0.1 0.5 0.3, and vertex 4, which is p3 again, carries t = 0.6.
TEST(GeometryGLTest, TriangleIsAddedInBothWindingsWithItsTextureCoordinates) {
  GeometryGL g;
  g.addTriangle(kP1, kP2, kP3, Qt::red, Qt::green, Qt::blue, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
  ASSERT_EQ(g.vertexCount(), 6);
  const Vec3 order[6] = {kP1, kP2, kP3, kP1, kP3, kP2};
  const float s[6] = {0.1f, 0.3f, 0.5f, 0.1f, 0.5f, 0.3f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Near(VertexAt(g, i).position, order[i])) << i;
    EXPECT_FLOAT_EQ(VertexAt(g, i).s, s[i]) << i;
  }
  EXPECT_FLOAT_EQ(VertexAt(g, 4).t, 0.6f);
}

// A 0.003-long line is refused and leaves the mode at kNoMode, while a 0.004-long one is accepted.
// Each of its 6 vertices stores ±4 in s for width 3 and ±1.004 in t for the 0.004 length, the
// signs telling which corner of the quad it is.
TEST(GeometryGLTest, ScreenSpaceLinePacksWidthLengthAndNextPoint) {
  GeometryGL shortLine;
  shortLine.addLine({0, 0, 0}, {0.003, 0, 0}, Qt::white, 3.0, Vec3());
  EXPECT_TRUE(shortLine.vertices().empty());
  EXPECT_EQ(shortLine.mode(), GeometryGL::kNoMode) << "a rejected line leaves the mode alone";

  GeometryGL g;
  const Vec3 a(1, 0, 0), b(1.004, 0, 0);
  g.addLine(a, b, Qt::red, Qt::blue, 3.0, Vec3());
  ASSERT_EQ(g.vertexCount(), 6);
  EXPECT_EQ(g.mode(), GeometryGL::kLines);
  EXPECT_EQ(g.lineWidth(), 3.0);
  const float S = 4.0f, T = float(0.004 + 1.0);
  const struct {
    bool atA;
    float s, t;
  } expected[6] = {{true, -S, -T}, {false, S, T}, {true, -S, T}, {false, S, T}, {true, -S, -T}, {false, S, -T}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Vertex v = VertexAt(g, i);
    EXPECT_TRUE(Near(v.position, expected[i].atA ? a : b));
    // The normal slot holds the next point: b after a, and the point beyond b after b.
    EXPECT_TRUE(Near(v.normal, expected[i].atA ? b : Vec3(1.008, 0, 0)));
    EXPECT_FLOAT_EQ(v.rgba[0], expected[i].atA ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(v.s, expected[i].s);
    EXPECT_FLOAT_EQ(v.t, expected[i].t);
  }
}

// The line after the quad switches the mode to kLines and logs one error, but the quad's 6
// vertices stay, giving 6 + 6 = 12.
TEST(GeometryGLTest, SecondModeIsLoggedAndWinsKeepingEarlierVertices) {
  testing::LogCollector log;
  GeometryGL g;
  g.addQuad(kP1, kP2, kP3, kP4, Qt::gray, false);
  g.addLine(kP1, kP3, Qt::white, 1.0, Vec3());
  EXPECT_EQ(g.mode(), GeometryGL::kLines);
  EXPECT_EQ(g.vertexCount(), 12);
  const auto lines = log.Flush();
  EXPECT_EQ(CountEndingWith(lines, "(E): Cannot change OpenGL geometry mode more than once per primitive!"), 1);
}

// Two segments are too few: nothing is added, yet unlike the rejected line above the mode is
// already set to triangles.
TEST(GeometryGLTest, EllipseFansFromTheCentreOnTheRim) {
  GeometryGL tooFew;
  tooFew.addEllipse({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, Qt::white, 2);
  EXPECT_TRUE(tooFew.vertices().empty());
  EXPECT_EQ(tooFew.mode(), GeometryGL::kTriangles);

  GeometryGL g;
  const Vec3 centre(5, 5, 1);
  g.addEllipse(centre, {2, 0, 0}, {0, 1, 0}, Qt::white, 8);
  // Each of the 8 segments adds the triangle (rim, rim, centre) and its reverse (rim, centre,
  // rim), 6 vertices, so the centre appears at positions 2 and 4 of each group.
  ASSERT_EQ(g.vertexCount(), 8 * 6);
  for (int i = 0; i < g.vertexCount(); ++i) {
    const Vec3 p = VertexAt(g, i).position - centre;
    if (i % 6 == 2 || i % 6 == 4) {
      EXPECT_TRUE(Near(p, Vec3())) << i;  // (rim, rim, centre) and its reverse winding
    } else {
      // With half-axes 2 along x and 1 along y, rim points satisfy x²/4 + y² = 1 and stay in the
      // ellipse's plane.
      EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-6) << i;
      EXPECT_NEAR(p.z, 0.0, 1e-6);
    }
  }
  EXPECT_TRUE(Near(VertexAt(g, 0).position, {7, 5, 1})) << "the first segment starts on axis A";
}

// Each of the 6 segments is a two-sided quad of 12 vertices, its corners on the outer rim of
// radius 3 or the inner edge at 3 - 0.5 = 2.5.
TEST(GeometryGLTest, RingIsABandOfTheGivenWidthInsideTheRim) {
  GeometryGL g;
  g.addEllipticalRing({0, 0, 0}, {0, 0, 3}, {0, 3, 0}, 0.5, Qt::white, 6);
  ASSERT_EQ(g.vertexCount(), 6 * 12);
  for (int i = 0; i < g.vertexCount(); ++i) {
    const double r = VertexAt(g, i).position.Length();
    EXPECT_TRUE(std::fabs(r - 3.0) < 1e-6 || std::fabs(r - 2.5) < 1e-6) << i << " at " << r;
  }
}

// The dash pattern 0.25 drawn, 0.25 gap repeats every 0.5 m, so pieces start at 0, 0.5 and 1.0;
// the last starts at the line's end and is cut to zero length there, giving 3 quads and 18
// vertices.
TEST(GeometryGLTest, DashedLineDrawsEveryOtherPieceAndEndsOnTheOneBeyondTheEnd) {
  GeometryGL g;
  g.addLine({0, 0, 0}, {1, 0, 0}, Qt::white, 0.1, {0, 0, 1}, {0.25, 0.25});
  ASSERT_EQ(g.vertexCount(), 18);
  // Each drawn piece is one quad: its first corner starts it, its second ends it.
  const double starts[3] = {0.0, 0.5, 1.0}, ends[3] = {0.25, 0.75, 1.0};
  for (int piece = 0; piece < 3; ++piece) {
    EXPECT_NEAR(VertexAt(g, piece * 6).position.x, starts[piece], 1e-6) << piece;
    EXPECT_NEAR(VertexAt(g, piece * 6 + 1).position.x, ends[piece], 1e-6) << piece;
  }
  // The quad spans half the width to each side of the line.
  EXPECT_NEAR(std::fabs(VertexAt(g, 0).position.y), 0.05, 1e-6);
}

// Across the y-directed line with (0,0,1) as the facing normal, the offset o is half the 0.4 width
// along x, 0.2; vertex 0 takes a's red and vertex 1 takes b's blue.
TEST(GeometryGLTest, WorldLineIsOneQuadColouredFromEndToEnd) {
  GeometryGL g;
  g.addLine({0, 0, 0}, {0, 2, 0}, Qt::red, Qt::blue, 0.4, {0, 0, 1});
  ASSERT_EQ(g.vertexCount(), 6);
  EXPECT_EQ(g.mode(), GeometryGL::kTriangles);
  // Quad (a + o, b + o, b - o, a - o) with o half the width across the line.
  EXPECT_TRUE(Near(VertexAt(g, 0).position, {0.2, 0, 0}));
  EXPECT_TRUE(Near(VertexAt(g, 1).position, {0.2, 2, 0}));
  EXPECT_TRUE(Near(VertexAt(g, 2).position, {-0.2, 2, 0}));
  EXPECT_FLOAT_EQ(VertexAt(g, 1).rgba[2], 1.0f);
  EXPECT_FLOAT_EQ(VertexAt(g, 0).rgba[0], 1.0f);
}

// Each case is refused without adding vertices, though the mode is still set to triangles. The
// pattern case is 4e-7 + 5e-7 = 9e-7 m long, about 1.1 million repeats on a 1 m line, over the
// limit.
TEST(GeometryGLTest, RejectedWorldLinesAddNothing) {
  struct Case {
    const char* why;
    Vec3 b;
    double width;
    std::vector<double> dashes;
  };
  const Case cases[] = {
      {"odd dash count", {1, 0, 0}, 0.1, {0.1}},    {"negative dash", {1, 0, 0}, 0.1, {0.1, -0.1}},
      {"zero width", {1, 0, 0}, 0.0, {}},           {"negative width", {1, 0, 0}, -1.0, {0.1, 0.1}},
      {"zero length", {0, 0, 0}, 0.1, {0.1, 0.1}},  {"more than a million patterns", {1, 0, 0}, 0.1, {4e-7, 5e-7}},
      {"zero pattern", {1, 0, 0}, 0.1, {0.0, 0.0}},
  };
  for (const Case& c : cases) {
    GeometryGL g;
    g.addLine({0, 0, 0}, c.b, Qt::white, c.width, {0, 0, 1}, c.dashes);
    EXPECT_TRUE(g.vertices().empty()) << c.why;
    EXPECT_EQ(g.mode(), GeometryGL::kTriangles) << c.why;
  }
}

// As these cases expect, an unconnected list gets mode 1 whether closed or not, and a connected
// one gets 2 when closed and 3 when open; every case stores one vertex per point and the given
// line width.
TEST(GeometryGLTest, PointListsChooseTheirModeByConnection) {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const struct {
    bool connected, closed;
    int mode;
  } cases[] = {{false, false, 1}, {false, true, 1}, {true, true, 2}, {true, false, 3}};
  for (const auto& c : cases) {
    GeometryGL g;
    g.addLines(points, Qt::white, 2.5, c.connected, c.closed);
    EXPECT_EQ(g.mode(), c.mode);
    EXPECT_EQ(g.vertexCount(), 3);
    EXPECT_EQ(g.lineWidth(), 2.5);
    EXPECT_NEAR(VertexAt(g, 2).normal.Length(), 1.0, 1e-6);
  }
}

// Sides take 6 vertices per segment, flat caps raise that to 18 per segment, and the sphere-capped
// case expects 8 * 6 + 2 * 4 * 4 * 12. Too few segments, too few cap segments, or an axis only
// 5e-6 long add nothing.
TEST(GeometryGLTest, CylinderSidesCapsAndRadius) {
  struct Case {
    Vec3 a, b;
    GeometryGL::CylinderEndCapStyle start, end;
    int segments, capSegments, vertices;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 2}, GeometryGL::NoCap, GeometryGL::NoCap, 8, -1, 8 * 6},
      {{0, 0, 0}, {0, 0, 2}, GeometryGL::FlatCap, GeometryGL::FlatCap, 8, -1, 8 * 18},
      {{0, 0, 0}, {0, 0, 2}, GeometryGL::SphereCap, GeometryGL::NoCap, 8, 4, 8 * 6 + 2 * 4 * 4 * 12},
      // Along -x the cross plane must not collapse.
      {{0, 0, 0}, {-3, 0, 0}, GeometryGL::NoCap, GeometryGL::NoCap, 6, -1, 6 * 6},
      {{0, 0, 0}, {0, 0, 2}, GeometryGL::NoCap, GeometryGL::NoCap, 2, -1, 0},
      {{0, 0, 0}, {0, 0, 2}, GeometryGL::NoCap, GeometryGL::NoCap, 8, 2, 0},
      {{0, 0, 0}, {0, 0, 5e-6}, GeometryGL::NoCap, GeometryGL::NoCap, 8, -1, 0},
  };
  for (const Case& c : cases) {
    GeometryGL g;
    g.addCylinder(c.a, c.b, Qt::white, 0.5, c.segments, c.start, c.end, c.capSegments);
    ASSERT_EQ(g.vertexCount(), c.vertices);
    EXPECT_EQ(g.mode(), GeometryGL::kTriangles);
    const Vec3 d = (c.b - c.a).Normalized();
    // Removing the component along the axis leaves the distance from it, which must equal the 0.5
    // radius.
    for (int i = 0; i < 6 && i < g.vertexCount(); ++i) {
      // The first segment's side quad lies on the mantle, half a metre from the axis.
      const Vec3 p = VertexAt(g, i).position - c.a;
      EXPECT_NEAR((p - d * p.Dot(d)).Length(), 0.5, 1e-6) << i;
    }
  }
}

// Radius 0.75 governs the surface even though the axis is 2 long. Six segments and three rings
// with 12 vertices per patch give 2 * 3 * 6 * 12 for the full sphere and half that for the
// hemisphere, which lies entirely on the +axis side of the centre.
TEST(GeometryGLTest, SphereAndHemisphereLieOnTheirSurface) {
  const Vec3 centre(1, 2, 3), axis(0, 0, 2);
  GeometryGL full, half;
  full.addSphere(centre, Qt::white, 6, 3, axis, 0.75, false);
  half.addSphere(centre, Qt::white, 6, 3, axis, 0.75, true);
  EXPECT_EQ(full.vertexCount(), 2 * 3 * 6 * 12);
  EXPECT_EQ(half.vertexCount(), 3 * 6 * 12);
  for (int i = 0; i < full.vertexCount(); ++i) {
    EXPECT_NEAR((VertexAt(full, i).position - centre).Length(), 0.75, 1e-6) << i;
  }
  for (int i = 0; i < half.vertexCount(); ++i) {
    EXPECT_GE(VertexAt(half, i).position.z - centre.z, -1e-6) << "the half towards +axis";
  }
  const struct {
    int segments, rings;
    double radius;
  } rejected[] = {{2, 3, 1.0}, {6, 1, 1.0}, {6, 3, 0.0}, {6, 3, -1.0}};
  for (const auto& r : rejected) {
    GeometryGL g;
    g.addSphere(centre, Qt::white, r.segments, r.rings, axis, r.radius, false);
    EXPECT_TRUE(g.vertices().empty());
  }
}

// Without a current context, init and cleanupGL leave no texture, and the 6 built vertices are
// kept.
TEST(GeometryGLTest, UploadWithoutContextLeavesNothingBehind) {
  GeometryGL g;
  g.addQuad(kP1, kP2, kP3, kP4, Qt::gray, false);
  g.init();
  g.cleanupGL();
  EXPECT_EQ(g.texture(), nullptr);
  EXPECT_EQ(g.vertexCount(), 6) << "the vertex list outlives the GL objects";
}

}  // namespace
}  // namespace vornsys::opengl
