#pragma once

#include <QMetaType>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "src/views/Render/MouseActionType.h"

namespace vornsys::view {

class Entity;
class HitPoint;

// One gesture step of a mouse handler, as its adapter receives it.
struct MouseAction {
  QPoint delta;                    // pixels moved since the previous mouse event
  std::shared_ptr<Entity> entity;  // the entity of the current pick, if any
  std::shared_ptr<HitPoint> hit;   // the current pick
  QPoint position;                 // the current mouse position, widget pixels
  MouseActionType type = MouseActionType::None;
  std::uint64_t viewId = 0;
  bool modifier = false;  // Control alone was held
};

}  // namespace vornsys::view

Q_DECLARE_METATYPE(vornsys::view::MouseAction)
