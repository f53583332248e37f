#pragma once

// Drives a mouse handler with scripted events, each with a chosen pick under the mouse.
#include <memory>
#include <vector>

#include "src/views/Render/HitPoint.h"
#include "src/views/Render/MouseHandler.h"

namespace vornsys::view::testing {

// Feeds a handler one event with a given pick under the mouse and records its actions.
class Driver {
 public:
  explicit Driver(std::shared_ptr<MouseHandler> driven) : handler(std::move(driven)) {
    auto helper = std::make_shared<MouseHelper>();
    helper->hitTest = [this](int, int) { return under; };
    handler->setMouseHelper(helper);
    QObject::connect(handler.get(), &MouseHandler::MouseAction,
                     [this](const MouseAction& action) { actions.push_back(action); });
  }
  void Send(int type, std::shared_ptr<Entity> entity, AdornerDetail detail,
            MouseEvent::ModifierFlags modifiers = MouseEvent::NoModifier) {
    under = entity ? std::make_shared<HitPoint>(entity, nullptr, math::Ray(), detail, 1.0) : nullptr;
    MouseEvent event;
    event.type = type;
    event.modifiers = modifiers;
    handler->ProcessMouseEvent(event);
  }
  // The cursor a hover over the entity asks for. The closed hand is requested first, so
  // that no hover request is skipped as a repetition.
  MouseHandler::CursorRequest Hover(std::shared_ptr<Entity> entity, AdornerDetail detail,
                                    MouseEvent::ModifierFlags modifiers = MouseEvent::NoModifier) {
    handler->SetCursor(MouseHandler::ClosedHandCursor);
    Send(5, std::move(entity), detail, modifiers);
    return handler->lastCursorRequest();
  }

  std::shared_ptr<MouseHandler> handler;
  std::shared_ptr<HitPoint> under;
  std::vector<MouseAction> actions;
};

}  // namespace vornsys::view::testing
