/*
 * Handles the side view. A press on a visible, unlocked speaker starts a vertical drag at once,
 * and any other press goes to the base handler. For the hover cursor the plan view's speaker rule
 * wins; failing that, a beam-shape handle of a movable beam array gives the four-way arrow, and
 * anything else resets.
 */
#include "src/views/Render/SpeakerSideMouseHandler.h"

#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/SpeakerPlanMouseHandler.h"

namespace vornsys::view {

namespace {

// Relies on the beam-shape handles forming one contiguous run in AdornerDetail, from Beam1TopRear
// to Beam2BottomFront.
bool IsBeamShapeHandle(AdornerDetail detail) {
  return detail >= AdornerDetail::Beam1TopRear && detail <= AdornerDetail::Beam2BottomFront;
}

}  // namespace

bool SpeakerSideMouseHandler::AcceptsEntity(std::shared_ptr<Entity> entity) {
  return std::dynamic_pointer_cast<SpeakerEntity>(entity) != nullptr;
}

void SpeakerSideMouseHandler::mousePressEvent(const MouseEvent& event) {
  auto speaker = std::dynamic_pointer_cast<SpeakerEntity>(hitEntity());
  if (speaker && !ControlOnly(event) && speaker->visible() && !speaker->locked()) {
    DoChange(Dragging, SizeVerCursor, MouseActionType::DragStart, false);
    return;
  }
  MouseHandler::mousePressEvent(event);
}

void SpeakerSideMouseHandler::ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) {
  CursorRequest request = Reset;
  if (hit) {
    auto adorner = std::dynamic_pointer_cast<BeamSpeakerAdornerEntity>(hit->entity);
    if (adorner && IsBeamShapeHandle(hit->detail)) {
      auto array = std::dynamic_pointer_cast<BeamSpeakerEntity>(adorner->adorned());
      // This arrow is only a fallback, passed on as the otherwise argument below.
      if (array && array->visible() && !array->locked()) request = SizeAllCursor;
    }
    // The result differs from request only when the hit entity is itself a visible, unlocked
    // speaker.
    request = SpeakerPlanMouseHandler::SpeakerHoverCursor(hit, modifiers, SizeVerCursor, request);
  }
  SetCursor(request);
}

}  // namespace vornsys::view
