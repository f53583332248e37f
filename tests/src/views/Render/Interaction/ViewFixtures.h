#pragma once

// Views, surfaces and arrays shared by the interaction tests: a plan view looking down
// and a side view looking along +y, both 400 x 300 pixels at 50 pixels per metre with
// the world origin in the middle.
#include <QColor>
#include <memory>

#include "src/Utility/Math/Ray.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view::testing {

using math::Vec3;

// The offset the editing adapters give their adorners.
constexpr double kViewOffset = 1000.0;

inline std::unique_ptr<Viewport> MakeViewport(bool side, int width = 400, int height = 300,
                                              double pixelsPerMeter = 50.0) {
  auto viewport = std::make_unique<Viewport>();
  if (side) {
    viewport->camera().lookAt({0, -5000, 0}, {0, 0, 0}, {0, 0, 1});
  } else {
    viewport->camera().lookAt({0, 0, 5000}, {0, 0, 0}, {0, 1, 0});
  }
  viewport->Resize(width, height);
  viewport->setPixelsPerMeter(pixelsPerMeter);
  return viewport;
}

// The view's pick ray through a world point.
inline math::Ray RayThrough(const Viewport& viewport, const Vec3& point) {
  const Vec3 forward = viewport.camera().worldForward();
  return math::Ray(point - forward * 10000.0, forward);
}

// A horizontal 4 m x 2 m surface with its front edge p1-p4 on the local y axis.
inline std::shared_ptr<QuadEntity> Floor(double width = 4.0, double depth = 2.0, double rotation = 0.0) {
  return std::make_shared<QuadEntity>("Floor", Vec3(0, depth / 2, 0), Vec3(width, depth / 2, 0),
                                      Vec3(width, -depth / 2, 0), Vec3(0, -depth / 2, 0), 1.2, rotation,
                                      QColor(0, 160, 255));
}

// A column module 0.2 m wide and deep and 1 m high standing on its origin.
inline Vec3 ModuleCorner(int face, int corner, bool& edge) {
  static const Vec3 box[8] = {{-0.1, -0.1, 0.0}, {0.1, -0.1, 0.0}, {0.1, 0.1, 0.0}, {-0.1, 0.1, 0.0},
                              {-0.1, -0.1, 1.0}, {0.1, -0.1, 1.0}, {0.1, 0.1, 1.0}, {-0.1, 0.1, 1.0}};
  static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  edge = false;
  return box[faces[face][corner]];
}

// A built one-module column (its box is known only after a rebuild).
inline std::shared_ptr<BeamSpeakerEntity> Column(int beams = 1, Vec3 centre = {}) {
  auto column = std::make_shared<BeamSpeakerEntity>("Array 1", centre, 0.0, 0.0, 6, ModuleCorner, 1, beams);
  column->setDirty(false);
  return column;
}

inline std::shared_ptr<opengl::GeometryGL> GL(const std::shared_ptr<Geometry>& geometry) {
  return std::dynamic_pointer_cast<opengl::GeometryGL>(geometry);
}

// Vertex k of a GL geometry.
inline Vec3 VertexAt(const opengl::GeometryGL& geometry, int k) {
  const float* v = geometry.vertices().data() + k * opengl::GeometryGL::kFloatsPerVertex;
  return {v[0], v[1], v[2]};
}

}  // namespace vornsys::view::testing
