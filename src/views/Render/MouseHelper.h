#pragma once

#include <QPointF>
#include <functional>
#include <memory>

namespace vornsys::view {

class HitPoint;

// What a mouse handler needs of its adapter: picking in the adapter's entities of the
// view and the view's zoom. Any of the three may be left empty.
struct MouseHelper {
  // Pick at a widget pixel; empty when nothing is hit.
  std::function<std::shared_ptr<HitPoint>(int x, int y)> hitTest;
  std::function<double()> zoomLevel;
  // Sets a new zoom level keeping the given widget position in place.
  std::function<void(double zoom, const QPointF& position)> setZoomLevel;
};

}  // namespace vornsys::view
