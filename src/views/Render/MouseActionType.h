#pragma once

namespace vornsys::view {

// The editing gesture steps a mouse handler reports to its adapter.
enum class MouseActionType : int {
  None = 0,          // never emitted
  DragStart = 1,     // select and start dragging an entity; with modifier, toggle selection
  AdornerStart = 2,  // press on an adorner handle
  AdornerDrag = 3,
  AdornerEnd = 4,
  PanStart = 5,  // Control-press
  PanDrag = 6,
  PanEnd = 7,
  Drag = 8,  // move while dragging an entity
  DragEnd = 9,
  SelectionStart = 10,  // press on empty space: rubber band
  SelectionDrag = 11,
  SelectionEnd = 12,
};

}  // namespace vornsys::view
