#pragma once

#include <memory>

#include "src/views/Render/MouseHandler.h"

namespace vornsys::view {

// The mouse handler of the SPEAKERS / ANALYSIS side view, where arrays move only up and
// down and beams are shaped by the beam-shape handles.
class SpeakerSideMouseHandler : public MouseHandler {
  Q_OBJECT

 public:
  SpeakerSideMouseHandler() = default;

  bool AcceptsEntity(std::shared_ptr<Entity> entity) override;
  // A press on a movable array starts its drag with the vertical arrow.
  void mousePressEvent(const MouseEvent& event) override;
  void ProcessHoverCursor(std::shared_ptr<HitPoint> hit, MouseEvent::ModifierFlags modifiers) override;
};

}  // namespace vornsys::view
