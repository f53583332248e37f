// The SPL map's coding, tiling and triangle placement; no GL context is needed for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "src/views/Render/FieldEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/TextureTiler.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::view {
namespace {

using math::Vec3;

bool Logged(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines) {
    if (line.find("(E): " + text) != std::string::npos) return true;
  }
  return false;
}

QColor Grey(double level) { return QColor::fromRgbF(level / 100.0, level / 100.0, level / 100.0); }

// The code is the fraction's place between the centres of colour-map texels 1 and 1022,
// as a 32-bit fraction of 2^32 - 1, bytes red (most significant) to alpha.
TEST(FieldEntityCodingTest, LevelsBecomeFixedPointCodesAcrossTheColourChannels) {
  const struct {
    double level;
    std::uint32_t code;
  } cases[] = {
      {60.0, 6291456u},      // min: (1.5 / 1024) of the full scale
      {120.0, 0xFF9FFFFFu},  // max: (1022.5 / 1024)
      {90.0, 2147483648u},   // middle
      {10.0, 6291456u},      // below the range: clamped to min
      {500.0, 0xFF9FFFFFu},  // above: clamped to max
      {std::numeric_limits<double>::quiet_NaN(), 0u},
  };
  for (const auto& c : cases) {
    FieldEntity field("map");
    field.SetSplValues({c.level}, 60.0, 120.0, Grey);
    ASSERT_EQ(field.sampleCodes().size(), 1u);
    const QColor code = field.sampleCodes()[0];
    EXPECT_EQ(code.red(), int(c.code >> 24)) << c.level;
    EXPECT_EQ(code.green(), int((c.code >> 16) & 0xFF)) << c.level;
    EXPECT_EQ(code.blue(), int((c.code >> 8) & 0xFF)) << c.level;
    EXPECT_EQ(code.alpha(), int(c.code & 0xFF)) << c.level;
  }
}

TEST(FieldEntityCodingTest, ColourMapSpansTheRangeOverTexelsOneTo1022) {
  FieldEntity field("map");
  field.SetSplValues({0.0}, 0.0, 100.0, Grey);
  const QImage& map = field.colorMapImage();
  ASSERT_EQ(map.size(), QSize(1024, 1));
  EXPECT_EQ(map.pixel(1, 0), Grey(0.0).rgba());
  EXPECT_EQ(map.pixel(1022, 0), Grey(100.0).rgba());
  EXPECT_EQ(map.pixel(511, 0), Grey(100.0 * 511 / 1022).rgba());
  EXPECT_EQ(map.pixel(0, 0), map.pixel(1, 0));
  EXPECT_EQ(map.pixel(1023, 0), map.pixel(1022, 0));
  // Set outside any paint: the texture waits for the next rebuild.
  EXPECT_EQ(field.colorMap()->texture(), nullptr);
}

TEST(FieldEntityCodingTest, EmptyRangeOrMissingColourFunctionChangesNothing) {
  FieldEntity field("map");
  field.setDirty(false);
  field.SetSplValues({1.0}, 5.0, 5.0, Grey);
  field.SetSplValues({1.0}, 0.0, 5.0, nullptr);
  EXPECT_TRUE(field.sampleCodes().empty());
  EXPECT_TRUE(field.colorMapImage().isNull());
  EXPECT_FALSE(field.dirty());
}

TEST(TextureTilerTest, TilesOverlapByOneTexel) {
  const struct {
    int width, height, tiles, perRow;
  } cases[] = {
      {49, 49, 1, 1}, {50, 50, 4, 2}, {99, 40, 3, 3}, {120, 60, 6, 3}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TextureTiler tiler;
    ASSERT_TRUE(tiler.Build(c.width, c.height));
    EXPECT_EQ(int(tiler.tiles().size()), c.tiles) << c.width << "x" << c.height;
    EXPECT_EQ(tiler.tilesPerRow(), c.perRow) << c.width << "x" << c.height;
  }
  TextureTiler tiler;
  tiler.Build(120, 60);
  const auto& t = tiler.tiles();
  EXPECT_EQ((std::vector<int>{t[0].x0, t[0].x1, t[1].x0, t[1].x1, t[2].x0, t[2].x1}),
            (std::vector<int>{0, 50, 49, 99, 98, 120}));
  EXPECT_EQ((std::vector<int>{t[3].y0, t[3].y1}), (std::vector<int>{49, 60}));
}

TEST(TextureTilerTest, TriangleOnASharedBorderBelongsToTheLowerTile) {
  TextureTiler tiler;
  tiler.Build(120, 60);
  // Columns 48 and 49 of row 0 and column 48 of row 1: column 49 is shared.
  EXPECT_EQ(tiler.FindTile(48, 49, 120 + 48), &tiler.tiles()[0]);
  // Rows 48 and 49 in column 100: tile column 2, row 0.
  EXPECT_EQ(tiler.FindTile(48 * 120 + 100, 49 * 120 + 100, 49 * 120 + 101), &tiler.tiles()[2]);
  vornsys::testing::LogCollector log;
  EXPECT_EQ(tiler.FindTile(48, 50, 120 + 48), nullptr);  // spans past the seam
  EXPECT_EQ(tiler.FindTile(0, 1, 120 * 60), nullptr);    // beyond the grid
  const auto lines = log.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Logged(lines, "Cannot match tile overlaps"));
}

// A width x height grid of points 1 m apart, two triangles per cell, levels 0..100.
struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<FieldEntity::Triangle> triangles;
  std::vector<int> columns, rows;
  std::vector<double> levels;
  Mesh(int width, int height) {
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        vertices.emplace_back(c, r, 0);
        columns.push_back(c);
        rows.push_back(r);
        levels.push_back(100.0 * c / width);
        const int p = r * width + c;
        if (r + 1 < height && c + 1 < width) {
          triangles.push_back({p, p + 1, p + width});
          triangles.push_back({p + 1, p + width + 1, p + width});
        }
      }
    }
  }
};

TEST(FieldEntityGeometryTest, TrianglesGoToTheirTilesWithTexelCentreCoordinates) {
  Mesh mesh(60, 3);
  FieldEntity field("map");
  field.SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 60, 3);
  field.SetSplValues(mesh.levels, 0.0, 100.0, Grey);
  ASSERT_TRUE(field.RebuildDirtyGeometry());
  ASSERT_EQ(field.geometries().size(), 2u);
  const auto& tiles = field.tiler()->tiles();
  // Cells in columns 0..48 go to the first tile, 49..58 to the second: 2 rows of cells.
  EXPECT_EQ(tiles[0].geometry->drawCount(), 49 * 2 * 2 * 6);
  EXPECT_EQ(tiles[1].geometry->drawCount(), 10 * 2 * 2 * 6);
  // First vertex of the second tile: column 49 is its texel 0, centre (0.5 / 11).
  const float* v = tiles[1].geometry->vertices().data();
  EXPECT_FLOAT_EQ(v[10], float(0.5 / 11));
  EXPECT_FLOAT_EQ(v[11], float(0.5 / 3));
}

// A tile stores each grid point once and names it by index; expanded, its index list must
// send the rasteriser exactly the vertices one triangle at a time would (each triangle
// wound both ways, in mesh order): only then are the drawn pixels the same. The normal
// slot is left out, as the map's shader does not read it.
TEST(FieldEntityGeometryTest, EachTileStoresAPointOnceAndDrawsTheSameTrianglesBothWays) {
  Mesh mesh(60, 3);
  for (std::size_t k = 0; k < mesh.vertices.size(); ++k) mesh.vertices[k].z = 0.1 * double(k % 7);  // not flat
  FieldEntity field("map");
  field.SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 60, 3);
  field.SetSplValues(mesh.levels, 0.0, 100.0, Grey);
  ASSERT_TRUE(field.RebuildDirtyGeometry());
  const auto& tiles = field.tiler()->tiles();
  ASSERT_EQ(tiles.size(), 2u);
  // The reference: every triangle added on its own to its tile, cells of columns 0..48
  // to the first tile, with texel centres of that tile.
  opengl::GeometryGL reference[2];
  for (const auto& triangle : mesh.triangles) {
    const int column = std::min({triangle[0] % 60, triangle[1] % 60, triangle[2] % 60});
    const int tile = column < 49 ? 0 : 1;
    const double x0 = tile == 0 ? 0 : 49, width = tile == 0 ? 50 : 11;
    const auto s = [&](int k) { return (mesh.columns[k] - x0 + 0.5) / width; };
    const auto t = [&](int k) { return (mesh.rows[k] + 0.5) / 3.0; };
    const int a = triangle[0], b = triangle[1], c = triangle[2];
    reference[tile].addTriangle(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c], QColor(255, 0, 255),
                                QColor(255, 0, 255), QColor(255, 0, 255), s(a), t(a), s(b), t(b), s(c), t(c));
  }
  constexpr int kFloats = opengl::GeometryGL::kFloatsPerVertex;
  for (int tile = 0; tile < 2; ++tile) {
    const opengl::GeometryGL& drawn = *tiles[std::size_t(tile)].geometry;
    ASSERT_TRUE(drawn.indexed());
    EXPECT_EQ(drawn.vertexCount(), (tile == 0 ? 50 : 11) * 3) << "each point of the tile once";
    ASSERT_EQ(drawn.drawCount(), reference[tile].vertexCount()) << tile;
    for (int i = 0; i < drawn.drawCount(); ++i) {
      const float* got = drawn.vertices().data() + std::size_t(drawn.indices()[std::size_t(i)]) * kFloats;
      const float* want = reference[tile].vertices().data() + std::size_t(i) * kFloats;
      for (int f : {0, 1, 2, 6, 7, 8, 9, 10, 11}) {
        ASSERT_EQ(got[f], want[f]) << "tile " << tile << ", vertex " << i << ", float " << f;
      }
    }
  }
}

TEST(FieldEntityGeometryTest, WithoutTexelIndicesTrianglesKeepTheirVertexColour) {
  Mesh mesh(3, 2);
  mesh.vertices.emplace_back(9, 9, 0);  // one vertex more than texel entries
  FieldEntity field("map");
  field.SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 3, 2);
  field.SetSplValues(mesh.levels, 0.0, 100.0, Grey);
  ASSERT_TRUE(field.RebuildDirtyGeometry());
  const float* v = field.tiler()->tiles()[0].geometry->vertices().data();
  EXPECT_FLOAT_EQ(v[10], -1.0f);
  EXPECT_FLOAT_EQ(v[11], -1.0f);
}

TEST(FieldEntityGeometryTest, BadInputIsLoggedAndLeavesTheMapDrawable) {
  Mesh mesh(120, 2);
  vornsys::testing::LogCollector log;
  FieldEntity field("map");
  field.SetTextureInfo(std::vector<int>(5), std::vector<int>(6), 3, 2);
  EXPECT_TRUE(Logged(log.Flush(), "FieldEntity called without enough texture data"));

  // Samples that do not fill the grid: no geometry until the next build.
  field.SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 120, 2);
  field.SetSplValues({1.0, 2.0}, 0.0, 100.0, Grey);
  EXPECT_TRUE(field.RebuildDirtyGeometry());
  EXPECT_TRUE(field.geometries().empty());
  EXPECT_TRUE(Logged(log.Flush(), "RebuildGeometry for FieldEntity has invalid data"));

  // A triangle across a tile seam stops the pass.
  std::vector<FieldEntity::Triangle> across = {{0, 1, 120}, {48, 50, 168}};
  field.SetMesh(mesh.vertices, across, mesh.columns, mesh.rows, 120, 2);
  field.SetSplValues(mesh.levels, 0.0, 100.0, Grey);
  EXPECT_FALSE(field.RebuildDirtyGeometry());
  const auto lines = log.Flush();
  EXPECT_TRUE(Logged(lines, "Cannot match tile overlaps"));
  EXPECT_TRUE(Logged(lines, "Cannot find triangle in Tiler lookup"));
  EXPECT_EQ(field.tiler()->tiles()[0].geometry->drawCount(), 6);  // the first one stays
}

// Of the arrays' side planes only the selected one shows: the others' meshes are not
// built (their vertex lists would hold memory for nothing) until they are shown.
TEST(FieldEntityGeometryTest, AHiddenMapIsBuiltOnlyOnceShown) {
  Mesh mesh(60, 3);
  FieldEntity field("map");
  field.setVisible(false);
  field.SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 60, 3);
  field.SetSplValues(mesh.levels, 0.0, 100.0, Grey);
  field.setDirty(false);
  EXPECT_FALSE(field.dirty());
  EXPECT_TRUE(field.geometries().empty());
  field.setVisible(true);
  EXPECT_TRUE(field.dirty()) << "the next paint builds it";
  ASSERT_TRUE(field.RebuildDirtyGeometry());
  EXPECT_EQ(field.geometries().size(), 2u);
  EXPECT_EQ(field.tiler()->tiles()[0].geometry->drawCount(), 49 * 2 * 2 * 6);
}

TEST(FieldEntityGeometryTest, MapsAreNeverPickedAndHaveNoExtent) {
  Mesh mesh(3, 2);
  auto field = std::make_shared<FieldEntity>("map");
  field->SetMesh(mesh.vertices, mesh.triangles, mesh.columns, mesh.rows, 3, 2);
  EXPECT_EQ(field->HitTest(math::Ray({1, 0.5, 10}, {0, 0, -1}), field, 50.0), nullptr);
  EXPECT_TRUE(field->boundingBox().IsEmpty());
}

}  // namespace
}  // namespace vornsys::view
