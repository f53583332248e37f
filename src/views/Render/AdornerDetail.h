#pragma once

namespace vornsys::view {

// The part of an entity that a pick hit; the mouse handling chooses drags and cursors
// by it.
enum class AdornerDetail : int {
  None = 0,  // drawn, but no handle (for example the stem of a rotation handle)
  Body = 1,
  Corner1 = 2,
  Corner2 = 3,
  Corner3 = 4,
  Corner4 = 5,
  Edge1 = 6,
  Edge2 = 7,
  Edge3 = 8,
  Edge4 = 9,
  Rotation = 10,
  Beam1TopRear = 11,
  Beam1BottomFront = 12,
  Beam2TopRear = 13,
  Beam2BottomFront = 14,
  Beam1Line = 15,  // picking a line of a beam's shape selects that beam
  Beam2Line = 16,
};

}  // namespace vornsys::view
