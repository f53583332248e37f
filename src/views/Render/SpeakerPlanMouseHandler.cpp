/*
 * Works out the plan view's hover cursor. A visible, unlocked SpeakerEntity under the pointer gets
 * the four-way move arrow, or the pointing hand when only Control is held. Anything else resets
 * the cursor.
 */
#include "src/views/Render/SpeakerPlanMouseHandler.h"

#include "src/views/Render/HitPoint.h"
#include "src/views/Render/SpeakerEntity.h"

namespace vornsys::view {

bool SpeakerPlanMouseHandler::AcceptsEntity(std::shared_ptr<Entity> entity) {
  return std::dynamic_pointer_cast<SpeakerEntity>(entity) != nullptr;
}

MouseHandler::CursorRequest SpeakerPlanMouseHandler::SpeakerHoverCursor(const std::shared_ptr<HitPoint>& hit,
                                                                        MouseEvent::ModifierFlags modifiers,
                                                                        CursorRequest dragCursor,
                                                                        CursorRequest otherwise) {
  auto speaker = hit ? std::dynamic_pointer_cast<SpeakerEntity>(hit->entity) : nullptr;
  if (!speaker || !speaker->visible() || speaker->locked()) return otherwise;
  // The comparison is exact: Control with Shift or Alt also held gives the drag cursor, not the
  // hand.
  return modifiers == MouseEvent::Control ? PointingHandCursor : dragCursor;
}

void SpeakerPlanMouseHandler::ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) {
  SetCursor(SpeakerHoverCursor(hit, modifiers, SizeAllCursor, Reset));
}

}  // namespace vornsys::view
