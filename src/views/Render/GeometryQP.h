#pragma once

#include <functional>

#include "src/views/Render/Geometry.h"

class QPainter;

namespace vornsys::qpainter {

// A flat drawing in widget pixels, painted with the view's QPainter by the renderer's
// painter passes: paintLayer 0 beneath the 3-D content, any other value on top.
class GeometryQP : public view::Geometry {
 public:
  using DrawFunction = std::function<void(QPainter&)>;

  GeometryQP() = default;

  virtual void Draw(QPainter& painter);

  void setDrawFunction(DrawFunction function) { draw_ = std::move(function); }

 private:
  DrawFunction draw_;
};

}  // namespace vornsys::qpainter
