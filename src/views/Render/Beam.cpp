/*
 * Stores and returns the five outline points of a beam's spiral reach area by position, with no
 * checks.
 */
#include "src/views/Render/Beam.h"

namespace vornsys::view {

void Beam::setBottomBoundingArea(math::Vec3 boundP1, math::Vec3 boundP2, math::Vec3 boundP3, math::Vec3 boundP4,
                                 math::Vec3 boundP5) {
  bounds_[0] = boundP1;
  bounds_[1] = boundP2;
  bounds_[2] = boundP3;
  bounds_[3] = boundP4;
  bounds_[4] = boundP5;
}

// Copies them out in the same order, which the adorner closes as a five-sided loop.
void Beam::bottomBoundingArea(math::Vec3& boundP1, math::Vec3& boundP2, math::Vec3& boundP3, math::Vec3& boundP4,
                              math::Vec3& boundP5) const {
  boundP1 = bounds_[0];
  boundP2 = bounds_[1];
  boundP3 = bounds_[2];
  boundP4 = bounds_[3];
  boundP5 = bounds_[4];
}

}  // namespace vornsys::view
