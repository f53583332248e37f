#pragma once

#include "src/data/PhysicalNode.h"

namespace vornsys {

// Marks the physical nodes that are surfaces of the venue.
class SurfaceNode : public PhysicalNode {};

}  // namespace vornsys
