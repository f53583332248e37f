#pragma once

#include <memory>

#include "src/views/Render/AdornerDetail.h"
#include "src/views/Render/MouseHandler.h"

namespace vornsys::view {

class QuadAdornerEntity;
class QuadEntity;

// The mouse handler of both VENUE views: surfaces are moved, reshaped by their corner
// and edge handles and turned by their rotation handle. The hover cursor shows the
// direction a handle moves, turning with the surface.
class VenueMouseHandler : public MouseHandler {
  Q_OBJECT

 public:
  VenueMouseHandler() = default;

  bool AcceptsEntity(std::shared_ptr<Entity> entity) override;
  bool AcceptsAdorner(std::shared_ptr<AdornerEntity> adorner) override;
  // A Control-press on any surface handle still drags the handle instead of panning.
  bool IsOverControlDraggablePoint(std::shared_ptr<HitPoint> hit) override;
  void ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) override;

  // The hover cursor of one surface handle.
  CursorRequest GetCursorShape(std::shared_ptr<QuadAdornerEntity> adorner, std::shared_ptr<QuadEntity> surface,
                               AdornerDetail detail) const;

  // The resize arrow across a handle: the handle's base direction turned by the
  // surface's rotation, in 45-degree sectors. Edges 7 and 9 point along x (0 degrees),
  // corners and edges 6 and 8 along y (90 degrees); the rotation handle gives Rotate.
  static CursorRequest SectorCursor(double rotation, AdornerDetail detail);
};

}  // namespace vornsys::view
