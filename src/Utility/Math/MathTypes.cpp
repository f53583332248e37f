// The four math operations shared by every user, compiled once.
#include <stdexcept>
#include <utility>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Ray.h"

namespace vornsys::math {

template <typename T>
Matrix4x4T<T> Matrix4x4T<T>::operator*(const Matrix4x4T& b) const {
  Matrix4x4T r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Summed left to right so results are reproducible across compilers.
      r(i, j) =
          (((*this)(i, 0) * b(0, j) + (*this)(i, 1) * b(1, j)) + (*this)(i, 2) * b(2, j)) + (*this)(i, 3) * b(3, j);
    }
  }
  return r;
}

template <typename T>
Matrix4x4T<T> Matrix4x4T<T>::Inverse() const {
  // Applies every row operation to a working copy and to the identity together; once the copy has
  // become the identity, inv holds the inverse.
  Matrix4x4T work = *this;
  Matrix4x4T inv;
  T pivotProduct = T(1);
  for (int i = 0; i < 4; ++i) {
    int p = i;
    for (int r = i + 1; r < 4; ++r) {
      // Strictly larger only: on ties the upper row stays the pivot.
      if (std::fabs(work(r, i)) > std::fabs(work(p, i))) p = r;
    }
    if (p != i) {
      for (int c = 0; c < 4; ++c) {
        std::swap(work(i, c), work(p, c));
        std::swap(inv(i, c), inv(p, c));
      }
    }
    const T pivot = work(i, i);
    pivotProduct *= pivot;
    // The running product of pivots is the determinant up to sign, and it becomes exactly zero as
    // soon as one pivot is zero; only that case throws.
    if (pivotProduct == T(0)) throw std::domain_error("Inverting a singular matrix");
    for (int c = 0; c < 4; ++c) {
      work(i, c) /= pivot;
      inv(i, c) /= pivot;
    }
    // Clears column i from every other row, above as well as below, so no back substitution is
    // needed.
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      const T f = work(r, i);
      for (int c = 0; c < 4; ++c) {
        work(r, c) -= f * work(i, c);
        inv(r, c) -= f * inv(i, c);
      }
    }
  }
  return inv;
}

template <typename T>
BBoxT<T> BBoxT<T>::Extend(const Vector3T<T>& p) const {
  // E.g. extending the empty box by (3, 4, 5) gives the box from (3, 4, 5) to (3, 4, 5), not from
  // the origin.
  if (IsEmpty()) return BBoxT(p, p);
  const Vector3T<T> lo(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
  const Vector3T<T> hi(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
  return BBoxT(lo, hi);
}

Ray Ray::Transform(const Mat4& m) const {
  const Vec3 newOrigin = m.TransformPoint(origin);
  // Subtracting the transformed origin cancels translation: translating by (5, 0, 0) maps
  // direction (1, 0, 0) to (6, 0, 0) minus (5, 0, 0), still (1, 0, 0).
  const Vec3 newDirection = (m.TransformPoint(direction) - m.TransformPoint(Vec3())).Normalized();
  return Ray(newOrigin, newDirection);
}

// These explicit instantiations match the extern declarations in the headers, so these members are
// compiled only here.
template class Matrix4x4T<double>;
template class BBoxT<double>;

}  // namespace vornsys::math
