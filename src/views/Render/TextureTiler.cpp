/*
 * Splits a width x height grid into overlapping tiles, each with its own GeometryGL, and maps a
 * triangle's three row-major vertex indices back to the one tile that holds them. Build must run
 * first: FindTile reads the grid size and row length that it leaves.
 */
#include "src/views/Render/TextureTiler.h"

#include <algorithm>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Render/GeometryGL.h"

namespace vornsys::view {

bool TextureTiler::Build(int width, int height) {
  width_ = width;
  height_ = height;
  tiles_.clear();
  tilesPerRow_ = 0;
  tileRows_ = 0;
  // With the step of 49, a width of 100 gives tiles starting at columns 0, 49 and 98, spanning
  // [0,50), [49,99) and [98,100).
  for (int y = 0; y < height; y += tileHeight_ - 1) {
    for (int x = 0; x < width; x += tileWidth_ - 1) {
      auto geometry = std::make_shared<opengl::GeometryGL>();
      if (!geometry) return false;
      tiles_.push_back({x, y, std::min(x + tileWidth_, width), std::min(y + tileHeight_, height), geometry});
    }
    // Every row has the same count, so the first row sets the row length; an empty grid leaves it
    // and tileRows_ at 0.
    if (tilesPerRow_ == 0) tilesPerRow_ = static_cast<int>(tiles_.size());
  }
  tileRows_ = tilesPerRow_ == 0 ? 0 : static_cast<int>(tiles_.size()) / tilesPerRow_;
  return true;
}

int TextureTiler::AxisTile(const int coordinates[3], int tileSize) const {
  const int stride = tileSize - 1;
  int index[3], smallest = 0;
  for (int k = 0; k < 3; ++k) {
    index[k] = coordinates[k] / stride;
    smallest = k == 0 ? index[k] : std::min(smallest, index[k]);
  }
  for (int k = 0; k < 3; ++k) {
    if (index[k] == smallest) continue;
    // Only a vertex on the first texel of the next tile is also the last of this one.
    const bool onSharedBorder = index[k] != 0 && coordinates[k] - index[k] * stride == 0;
    // Columns 47, 48 and 49 give tile 0, because 49 is both the last column of tile 0 and the
    // first of tile 1. Columns 48, 49 and 50 fail, because 50 lies only in tile 1.
    if (index[k] != smallest + 1 || !onSharedBorder) return -1;
  }
  return smallest;
}

TextureTiler::Tile* TextureTiler::FindTile(int a, int b, int c) {
  const int vertices[3] = {a, b, c};
  int columns[3], rows[3];
  for (int k = 0; k < 3; ++k) {
    // An index outside the grid, or an empty grid, returns null without logging.
    if (width_ <= 0 || vertices[k] < 0 || vertices[k] >= width_ * height_) return nullptr;
    columns[k] = vertices[k] % width_;
    rows[k] = vertices[k] / width_;
  }
  const int column = AxisTile(columns, tileWidth_);
  const int row = AxisTile(rows, tileHeight_);
  if (column < 0 || row < 0) {
    DuskwrenLogger::instance()->log(LogLevel::Error, "Cannot match tile overlaps");
    return nullptr;
  }
  const int number = tilesPerRow_ * row + column;
  if (number >= static_cast<int>(tiles_.size())) return nullptr;
  return &tiles_[number];
}

}  // namespace vornsys::view
