#include "src/views/Render/FieldEntity.h"

#include <QOpenGLTexture>
#include <algorithm>
#include <cmath>
#include <utility>

#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/TextureTiler.h"

namespace vornsys::view {

namespace {
constexpr int kColorMapSize = 1024;
// Only the first texture failure of a run is reported.
bool textureFailureLogged = false;

void LogError(const char* text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// Clears the flag on every way out of a rebuild.
struct RebuildGuard {
  explicit RebuildGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RebuildGuard() { flag_ = false; }
  bool& flag_;
};
}  // namespace

FieldEntity::FieldEntity(const std::string& name)
    : Entity(name), colorMap_(std::make_shared<opengl::GeometryGL>()), tiler_(std::make_unique<TextureTiler>()) {}

FieldEntity::~FieldEntity() = default;

void FieldEntity::SetMesh(std::vector<math::Vec3> vertices, std::vector<Triangle> triangles,
                          std::vector<int> texelColumns, std::vector<int> texelRows, int width, int height) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  SetTextureInfo(std::move(texelColumns), std::move(texelRows), width, height);
  geometryDirty_ = true;
  setDirty(true);
}

void FieldEntity::SetTextureInfo(std::vector<int> texelColumns, std::vector<int> texelRows, int width, int height) {
  const std::size_t count = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
  if (texelColumns.size() != count || texelRows.size() != count) {
    LogError("FieldEntity called without enough texture data");
    return;
  }
  width_ = width;
  height_ = height;
  texelColumns_ = std::move(texelColumns);
  texelRows_ = std::move(texelRows);
}

std::uint32_t FieldEntity::EncodeFraction(double e) {
  if (std::isnan(e)) return 0;
  e = std::clamp(e, 0.0, 1.0);
  const double x = e * 0.9970703125 + 0.00146484375;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(x * 4294967295.0 + 0.5));
}

QColor FieldEntity::CodeColor(std::uint32_t code) {
  QColor color;
  color.setRgb(int(code >> 24) & 0xFF, int(code >> 16) & 0xFF, int(code >> 8) & 0xFF, int(code) & 0xFF);
  return color;
}

void FieldEntity::SetSplValues(const std::vector<double>& samples, double min, double max,
                               std::function<QColor(double)> colourOf) {
  if (!(min < max) || !colourOf) return;
  const double range = max - min;
  sampleCodes_.clear();
  sampleCodes_.reserve(samples.size());
  for (double v : samples) sampleCodes_.push_back(CodeColor(EncodeFraction((v - min) / range)));

  // Texels 1 to 1022 span the range; the outer two repeat them for filtering.
  QImage image(kColorMapSize, 1, QImage::Format_ARGB32);
  for (int i = 1; i <= kColorMapSize - 2; ++i) {
    image.setPixel(i, 0, colourOf(min + (double(i) / (kColorMapSize - 2)) * range).rgba());
  }
  image.setPixel(0, 0, image.pixel(1, 0));
  image.setPixel(kColorMapSize - 1, 0, image.pixel(kColorMapSize - 2, 0));
  colorMapImage_ = image;
  colorMapPending_ = true;
  samplesDirty_ = true;
  setDirty(true);
}

void FieldEntity::Clear() {
  sampleCodes_.clear();
  texelColumns_.clear();
  texelRows_.clear();
  vertices_.clear();
  triangles_.clear();
  width_ = 0;
  height_ = 0;
  geometryDirty_ = true;
  samplesDirty_ = true;
  setDirty(true);
}

std::shared_ptr<HitPoint> FieldEntity::HitTest(const math::Ray&, std::shared_ptr<Entity>, double) { return {}; }

math::BBox FieldEntity::boundingBox() const { return {}; }

bool FieldEntity::RebuildGeometry() {
  opengl::GeometryGL::OpenGLSanityCheck();
  if (rebuilding_) return false;
  // A hidden map (the side plane of an array not selected) is not built: its vertex
  // lists would only take memory. The pending work stays marked, and showing the map
  // makes it dirty again, so it is built then.
  if (!visible()) return true;
  RebuildGuard guard(rebuilding_);
  if (!tiler_) {
    LogError("TextureTiler missing in FieldEntity");
    return true;
  }
  if (!RebuildDirtyGeometry()) {
    opengl::GeometryGL::OpenGLSanityCheck();
    return false;
  }
  UploadColorMap();
  RebuildDirtySplCache();
  opengl::GeometryGL::OpenGLSanityCheck();
  return true;
}

void FieldEntity::cleanupGL() {
  Entity::cleanupGL();
  // The tiles gave their vertex lists back once uploaded: they are built again from the
  // mesh this entity keeps.
  for (const TextureTiler::Tile& tile : tiler_->tiles()) {
    if (tile.geometry && tile.geometry->needsRebuild()) geometryDirty_ = true;
  }
  if (colorMap_->texture()) {
    colorMap_->cleanupGL();
    colorMapPending_ = !colorMapImage_.isNull();
  }
}

bool FieldEntity::RebuildDirtyGeometry() {
  if (!geometryDirty_) return true;
  // Cleared first: a pass that fails is not repeated until the mesh changes again.
  geometryDirty_ = false;
  geometries_.clear();
  if (!tiler_->Build(width_, height_)) {
    LogError("Failed to create texture tiling");
    return false;
  }
  if (sampleCodes_.size() != std::size_t(width_) * std::size_t(height_)) {
    LogError("RebuildGeometry for FieldEntity has invalid data");
    return true;
  }
  for (const TextureTiler::Tile& tile : tiler_->tiles()) {
    // A map's vertices are the bulk of its memory; the driver keeps them once uploaded.
    tile.geometry->releaseAfterUpload();
    addGeometry(tile.geometry);
  }
  if (sampleCodes_.empty()) return true;
  return AddTriangles();
}

bool FieldEntity::AddTriangles() {
  const int vertexCount = static_cast<int>(vertices_.size());
  const bool texels = texelColumns_.size() == vertices_.size() && texelRows_.size() == vertices_.size();
  const QColor unmapped(255, 0, 255);
  const auto valid = [vertexCount](int k) { return k >= 0 && k < vertexCount; };
  // Each tile stores a grid point once, however many of its triangles share it: its
  // position and texel coordinates are the same in all of them. The index of a point
  // in its tile's vertex list, by its place in the tile, -1 until a triangle names it.
  auto& tiles = tiler_->tiles();
  std::vector<std::vector<int>> stored(tiles.size());
  for (const Triangle& triangle : triangles_) {
    const int a = triangle[0], b = triangle[1], c = triangle[2];
    if (!valid(c) || !valid(a) || !valid(b)) return false;
    TextureTiler::Tile* tile = tiler_->FindTile(a, b, c);
    if (!tile || !tile->geometry) {
      LogError("Cannot find triangle in Tiler lookup");
      return false;
    }
    const int tileWidth = tile->x1 - tile->x0;
    std::vector<int>& index = stored[std::size_t(tile - tiles.data())];
    if (index.empty()) index.assign(std::size_t(tileWidth) * std::size_t(tile->y1 - tile->y0), -1);
    // The map's shader does not light it: a shared point keeps its first triangle's normal.
    const math::Vec3 normal = (vertices_[b] - vertices_[a]).Cross(vertices_[c] - vertices_[a]).Normalized();
    const auto vertex = [&](int k) {
      int& slot = index[std::size_t(k % width_ - tile->x0) + std::size_t(k / width_ - tile->y0) * tileWidth];
      if (slot >= 0) return slot;
      // Texel centres within the tile's own texture.
      const double s = texels ? (texelColumns_[k] - tile->x0 + 0.5) / double(tileWidth) : -1.0;
      const double t = texels ? (texelRows_[k] - tile->y0 + 0.5) / double(tile->y1 - tile->y0) : -1.0;
      slot = tile->geometry->addIndexedVertex(vertices_[k], normal, unmapped, s, t);
      return slot;
    };
    const int first = vertex(a), second = vertex(b), third = vertex(c);
    tile->geometry->addIndexedTriangle(first, second, third);
  }
  return true;
}

bool FieldEntity::RebuildDirtySplCache() {
  // Tiles made by a mesh rebuild have no texture yet; they take the current codes.
  bool needed = samplesDirty_;
  for (const TextureTiler::Tile& tile : tiler_->tiles()) needed = needed || !tile.geometry->texture();
  samplesDirty_ = false;
  if (needed && sampleCodes_.size() == std::size_t(width_) * std::size_t(height_)) BuildTileTextures();
  return true;
}

void FieldEntity::UploadColorMap() {
  if (!colorMapPending_) return;
  colorMapPending_ = false;
  colorMap_->SetTexture(colorMapImage_);
  CheckTexture(*colorMap_);
}

void FieldEntity::BuildTileTextures() {
  for (TextureTiler::Tile& tile : tiler_->tiles()) {
    QImage image(tile.x1 - tile.x0, tile.y1 - tile.y0, QImage::Format_RGB888);
    for (int i = tile.y0; i < tile.y1; ++i) {
      for (int j = 0; j < tile.x1 - tile.x0; ++j) {
        image.setPixel(j, i - tile.y0, sampleCodes_[std::size_t(tile.x0 + j) + std::size_t(i) * width_].rgb());
      }
    }
    tile.geometry->SetTexture(image);
    CheckTexture(*tile.geometry);
  }
}

void FieldEntity::CheckTexture(const opengl::GeometryGL& geometry) {
  if (geometry.texture() && geometry.texture()->textureId() != 0) return;
  if (!textureFailureLogged) {
    textureFailureLogged = true;
    LogError("Failed to create texture");
  }
  opengl::GeometryGL::OpenGLSanityCheck();
}

bool FieldEntity::texturesReady() const {
  const auto ready = [](const opengl::GeometryGL& g) { return g.texture() && g.texture()->textureId() != 0; };
  if (!ready(*colorMap_)) return false;
  for (const TextureTiler::Tile& tile : tiler_->tiles()) {
    if (!ready(*tile.geometry)) return false;
  }
  return true;
}

}  // namespace vornsys::view
