/*
 * Paints by calling the stored draw function, if one is set.
 */
#include "src/views/Render/GeometryQP.h"

namespace vornsys::qpainter {

void GeometryQP::Draw(QPainter& painter) {
  if (draw_) draw_(painter);
}

}  // namespace vornsys::qpainter
