#pragma once

#include <algorithm>

#include "src/Utility/Math/Vector3T.h"

namespace vornsys::math {

// Axis-aligned box. The all-zero box doubles as the empty box, so extending it by a
// point gives the box of that point alone.
template <typename T>
class BBoxT {
 public:
  BBoxT() = default;
  BBoxT(const Vector3T<T>& a, const Vector3T<T>& b)
      : min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
        max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)) {}
  virtual ~BBoxT() = default;
  BBoxT(const BBoxT&) = default;
  BBoxT& operator=(const BBoxT&) = default;

  bool IsEmpty() const {
    return FuzzyIsZero(min.x) && FuzzyIsZero(min.y) && FuzzyIsZero(min.z) && FuzzyIsZero(max.x) &&
           FuzzyIsZero(max.y) && FuzzyIsZero(max.z);
  }

  // Compiled once for double (MathTypes.cpp).
  BBoxT Extend(const Vector3T<T>& p) const;

  // Component-wise union; an empty box adds nothing.
  BBoxT Union(const BBoxT& other) const {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return other;
    return Extend(other.min).Extend(other.max);
  }

  Vector3T<T> Center() const { return (min + max) * T(0.5); }
  Vector3T<T> Size() const { return max - min; }

  bool operator==(const BBoxT& o) const { return min == o.min && max == o.max; }
  bool operator!=(const BBoxT& o) const { return !(*this == o); }

  Vector3T<T> min;
  Vector3T<T> max;
};

extern template class BBoxT<double>;
using BBox = BBoxT<double>;

}  // namespace vornsys::math
