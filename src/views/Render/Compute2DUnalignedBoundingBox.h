#pragma once

#include <array>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::view {

// Frames box, seen through transform and flattened onto z = 0, by the rectangle aligned
// with its longest projected edge, grown by margin. The four corners come
// counter-clockwise; a box that flattens to a point gives four zero points.
std::array<math::Vec3, 4> Compute2DUnalignedBoundingBox(const math::Mat4& transform, const math::BBox& box,
                                                        double margin);

}  // namespace vornsys::view
