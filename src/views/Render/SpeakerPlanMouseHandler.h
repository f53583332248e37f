#pragma once

#include <memory>

#include "src/views/Render/MouseHandler.h"

namespace vornsys::view {

// The mouse handler of the SPEAKERS / ANALYSIS plan view, where arrays move in the
// horizontal plane.
class SpeakerPlanMouseHandler : public MouseHandler {
  Q_OBJECT

 public:
  SpeakerPlanMouseHandler() = default;

  bool AcceptsEntity(std::shared_ptr<Entity> entity) override;
  void ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) override;

  // The hover cursor over a movable array: the pointing hand with Control alone (a click
  // toggles its selection), otherwise the given drag cursor; Reset for anything else.
  static CursorRequest SpeakerHoverCursor(const std::shared_ptr<HitPoint>& hit, MouseEvent::ModifierFlags modifiers,
                                          CursorRequest dragCursor, CursorRequest otherwise);
};

}  // namespace vornsys::view
