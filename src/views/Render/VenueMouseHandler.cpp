/*
 * Chooses the VENUE views' hover cursor and says which presses drag surface handles. A direct hit
 * on a movable QuadEntity gives the move arrow, or the hand when only Control is held. A surface
 * handle of a movable surface gives a resize arrow turned by the surface's rotation, or the rotate
 * cursor, but always the vertical arrow in a side view. Anything else resets.
 */
#include "src/views/Render/VenueMouseHandler.h"

#include <cmath>

#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"

namespace vornsys::view {

namespace {

// This is 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

bool IsSurfaceHandle(AdornerDetail detail) {
  // Relies on the corner, edge and rotation handles forming one contiguous run in AdornerDetail,
  // from Corner1 to Rotation.
  return detail >= AdornerDetail::Corner1 && detail <= AdornerDetail::Rotation;
}

bool Movable(const Entity& entity) { return entity.visible() && !entity.locked(); }

}  // namespace

bool VenueMouseHandler::AcceptsEntity(std::shared_ptr<Entity> entity) {
  return std::dynamic_pointer_cast<QuadEntity>(entity) != nullptr;
}

bool VenueMouseHandler::AcceptsAdorner(std::shared_ptr<AdornerEntity> adorner) {
  return std::dynamic_pointer_cast<QuadAdornerEntity>(adorner) != nullptr;
}

bool VenueMouseHandler::IsOverControlDraggablePoint(std::shared_ptr<HitPoint> hit) {
  // Returns true whatever the surface's lock or visibility.
  return hit && std::dynamic_pointer_cast<QuadAdornerEntity>(hit->entity) && IsSurfaceHandle(hit->detail);
}

MouseHandler::CursorRequest VenueMouseHandler::SectorCursor(double rotation, AdornerDetail detail) {
  if (detail == AdornerDetail::Rotation) return Rotate;
  const bool alongX = detail == AdornerDetail::Edge2 || detail == AdornerDetail::Edge4;
  const double base = alongX ? 0.0 : 90.0;
  // The double fmod maps any rotation, negative or past a full turn, into [0, 360); for example,
  // -90 degrees plus a base of 0 gives 270.
  const double angle = std::fmod(std::fmod(rotation * kDegreesPerRadian + base, 360.0) + 360.0, 360.0);
  // Sectors are 45 degrees wide, centred on multiples of 45, and folded by mod 4 because opposite
  // directions share an arrow. For example, 90 gives 112.5 / 45 = 2, the vertical arrow, and 350
  // gives 8, folding to 0, the horizontal one.
  const int sector = (static_cast<int>(angle + 22.5) / 45) % 4;
  static const CursorRequest kResize[4] = {SizeHorCursor, SizeBDiagCursor, SizeVerCursor, SizeFDiagCursor};
  return kResize[sector];
}

MouseHandler::CursorRequest VenueMouseHandler::GetCursorShape(std::shared_ptr<QuadAdornerEntity> adorner,
                                                              std::shared_ptr<QuadEntity> surface,
                                                              AdornerDetail detail) const {
  if (!adorner || !surface || !IsSurfaceHandle(detail)) return Keep;
  // A side view shows only corner handles, which move the surface up and down there.
  if (adorner->sideView()) return SizeVerCursor;
  return SectorCursor(surface->rotation(), detail);
}

void VenueMouseHandler::ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) {
  CursorRequest request = Reset;
  if (hit) {
    auto adorner = std::dynamic_pointer_cast<QuadAdornerEntity>(hit->entity);
    if (adorner && IsSurfaceHandle(hit->detail)) {
      auto surface = std::dynamic_pointer_cast<QuadEntity>(adorner->adorned());
      if (surface && Movable(*surface)) request = GetCursorShape(adorner, surface, hit->detail);
    }
    // A direct hit on a surface replaces any handle cursor chosen above.
    auto surface = std::dynamic_pointer_cast<QuadEntity>(hit->entity);
    if (surface && Movable(*surface)) {
      request = modifiers == MouseEvent::Control ? PointingHandCursor : SizeAllCursor;
    }
  }
  SetCursor(request);
}

}  // namespace vornsys::view
