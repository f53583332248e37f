#pragma once

#include <memory>
#include <vector>

namespace vornsys::opengl {
class GeometryGL;
}

namespace vornsys::view {

// Cuts a sample grid into tiles of at most 50 x 50 texels that overlap by one texel, so
// no tile texture grows large and neighbouring tiles interpolate across their seam from
// the same texels. Each tile has its own geometry for its triangles and code texture.
class TextureTiler {
 public:
  struct Tile {
    int x0, y0;  // first column and row
    int x1, y1;  // end column and row, exclusive
    std::shared_ptr<opengl::GeometryGL> geometry;
  };

  static constexpr int kTileSize = 50;

  // Replaces the tiles for a width x height grid; tiles start every 49 texels.
  bool Build(int width, int height);
  // The tile that holds all three vertices (indices into the row-major grid), counting a
  // vertex on a shared border in the lower tile; null when there is none ("Cannot match
  // tile overlaps" is logged when the vertices straddle more than one seam).
  Tile* FindTile(int a, int b, int c);

  const std::vector<Tile>& tiles() const { return tiles_; }
  std::vector<Tile>& tiles() { return tiles_; }
  int tilesPerRow() const { return tilesPerRow_; }
  int tileRows() const { return tileRows_; }

 private:
  // The tile index of each vertex along one axis, or -1 when they fit no one tile.
  int AxisTile(const int coordinates[3], int gridSize) const;

  int width_ = 0;
  int height_ = 0;
  int tileWidth_ = kTileSize;
  int tileHeight_ = kTileSize;
  int tilesPerRow_ = 0;
  int tileRows_ = 0;
  std::vector<Tile> tiles_;
};

}  // namespace vornsys::view
