#pragma once

#include <memory>

#include "src/Utility/Math/Vector3T.h"

namespace vornsys {

class Node;

// One ray hit on a scene node.
struct HitPoint {
  std::shared_ptr<Node> node;
  math::Vec3 worldPoint;  // ray origin + t * direction
  math::Vec3 localPoint;  // the hit carried through the point matrix given to HitTest
  double t = 0.0;         // distance from the ray's origin (directions are unit length)
};

}  // namespace vornsys
