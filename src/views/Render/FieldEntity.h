#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/views/Render/Entity.h"

namespace vornsys::opengl {
class GeometryGL;
}

namespace vornsys::view {

class TextureTiler;

// One SPL coverage map: a triangle mesh over a surface or an array plane, coloured per
// point by its level. Levels are not coloured on the processor: each sample is stored as
// a 32-bit fixed-point code of its place in the display range, spread over the colour
// channels of tiled code textures, and the main shader decodes it and looks the colour up
// in a 1024 x 1 colour map. Interpolation between texels thus interpolates the level,
// not the colour.
class FieldEntity : public Entity {
  Q_OBJECT

 public:
  using Triangle = std::array<std::int32_t, 3>;

  explicit FieldEntity(const std::string& name);
  ~FieldEntity() override;

  // The lists are taken by value: a caller done with its lists moves them in (a large
  // map's buffers then change hands instead of being copied).
  void SetMesh(std::vector<math::Vec3> vertices, std::vector<Triangle> triangles, std::vector<int> texelColumns,
               std::vector<int> texelRows, int width, int height);
  // Per-vertex sample columns and rows of a width x height grid; refused (and logged)
  // unless both hold width x height entries.
  void SetTextureInfo(std::vector<int> texelColumns, std::vector<int> texelRows, int width, int height);
  // Codes the samples for the range and builds the colour map from colourOf. Needs no GL
  // context: the textures are made by the next rebuild, inside the drawing view's paint.
  void SetSplValues(const std::vector<double>& samples, double min, double max,
                    std::function<QColor(double)> colourOf);
  // Empties samples, texel indices, mesh and grid; everything is rebuilt.
  void Clear();

  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                    double pixelsPerMeter) override;
  math::BBox boundingBox() const override;
  bool RebuildGeometry() override;
  // Releases the colour map's and the tiles' textures and buffers (a GL context of the
  // drawing view must be current); the next rebuild makes them again.
  void cleanupGL() override;
  bool RebuildDirtyGeometry();
  bool RebuildDirtySplCache();

  // The 32-bit code of a fraction e of the display range: the centre of colour-map texel
  // 1 for e = 0 up to that of texel 1022 for e = 1.
  static std::uint32_t EncodeFraction(double e);
  static QColor CodeColor(std::uint32_t code);

  // Holds the colour-map texture the renderer binds to unit 1; never drawn itself.
  std::shared_ptr<opengl::GeometryGL> colorMap() const { return colorMap_; }
  // True when the colour map and every tile's code texture exist in GL.
  bool texturesReady() const;
  const TextureTiler* tiler() const { return tiler_.get(); }
  const std::vector<QColor>& sampleCodes() const { return sampleCodes_; }
  const std::vector<math::Vec3>& vertices() const { return vertices_; }
  const QImage& colorMapImage() const { return colorMapImage_; }

 private:
  void UploadColorMap();
  void BuildTileTextures();
  bool AddTriangles();
  static void CheckTexture(const opengl::GeometryGL& geometry);

  std::vector<int> texelColumns_;
  std::vector<int> texelRows_;
  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<opengl::GeometryGL> colorMap_;
  bool geometryDirty_ = false;
  bool samplesDirty_ = false;
  std::vector<QColor> sampleCodes_;
  std::vector<math::Vec3> vertices_;
  std::vector<Triangle> triangles_;
  bool rebuilding_ = false;
  std::unique_ptr<TextureTiler> tiler_;
  // The colour map waits here for a rebuild, which runs with a GL context current.
  QImage colorMapImage_;
  bool colorMapPending_ = false;
};

}  // namespace vornsys::view
