/*
 * Holds a 4x4 matrix as 16 values in row-major order, element 4 * row + column, with the identity
 * as default. The static builders start from the identity and set only the elements they change.
 * Multiplication and inversion are declared here and compiled once for double. TransformPoint
 * applies the matrix to a point with division by the fourth coordinate. Equality compares each
 * pair of elements with FuzzyEqual.
 */
#pragma once

#include <array>
#include <cmath>

#include "src/Utility/Math/Vector3T.h"

namespace vornsys::math {

// Row-major 4x4 transform; points are column vectors multiplied on the right, so the
// translation of an affine transform lives in column 3 (elements 3, 7 and 11).
template <typename T>
class Matrix4x4T {
 public:
  Matrix4x4T() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  explicit Matrix4x4T(const std::array<T, 16>& elements) : m_(elements) {}

  // Indices are not checked: row and column must lie in 0 to 3, index in 0 to 15.
  T& operator()(int row, int column) { return m_[4 * row + column]; }
  const T& operator()(int row, int column) const { return m_[4 * row + column]; }
  T& operator[](int index) { return m_[index]; }
  const T& operator[](int index) const { return m_[index]; }
  const std::array<T, 16>& Elements() const { return m_; }
  const T* Data() const { return m_.data(); }

  // Compiled once for double (MathTypes.cpp).
  Matrix4x4T operator*(const Matrix4x4T& b) const;
  // Gauss-Jordan with partial pivoting; throws std::domain_error on a singular matrix.
  Matrix4x4T Inverse() const;

  Vector3T<T> TransformPoint(const Vector3T<T>& p) const {
    // For an affine matrix the bottom row is 0, 0, 0, 1, so w is 1 and the division changes
    // nothing.
    const T w = m_[12] * p.x + m_[13] * p.y + m_[14] * p.z + m_[15];
    return {(m_[0] * p.x + m_[1] * p.y + m_[2] * p.z + m_[3]) / w,
            (m_[4] * p.x + m_[5] * p.y + m_[6] * p.z + m_[7]) / w,
            (m_[8] * p.x + m_[9] * p.y + m_[10] * p.z + m_[11]) / w};
  }

  // Angles are in radians and turn counter-clockwise about the axis for column vectors.
  static Matrix4x4T RotationX(T a) {
    Matrix4x4T r;
    const T c = std::cos(a), s = std::sin(a);
    r(1, 1) = c;
    r(1, 2) = -s;
    r(2, 1) = s;
    r(2, 2) = c;
    return r;
  }
  static Matrix4x4T RotationY(T a) {
    Matrix4x4T r;
    const T c = std::cos(a), s = std::sin(a);
    r(0, 0) = c;
    r(0, 2) = s;
    r(2, 0) = -s;
    r(2, 2) = c;
    return r;
  }
  // E.g. RotationZ(pi / 2) has cosine 0 and sine 1, so (1, 0, 0) maps to (0, 1, 0).
  static Matrix4x4T RotationZ(T a) {
    Matrix4x4T r;
    const T c = std::cos(a), s = std::sin(a);
    r(0, 0) = c;
    r(0, 1) = -s;
    r(1, 0) = s;
    r(1, 1) = c;
    return r;
  }
  static Matrix4x4T Translation(const Vector3T<T>& v) {
    Matrix4x4T r;
    r(0, 3) = v.x;
    r(1, 3) = v.y;
    r(2, 3) = v.z;
    return r;
  }
  static Matrix4x4T Scale(const Vector3T<T>& s) {
    Matrix4x4T r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
  }

  bool operator==(const Matrix4x4T& o) const {
    for (int i = 0; i < 16; ++i) {
      if (!FuzzyEqual(m_[i], o.m_[i])) return false;
    }
    return true;
  }
  bool operator!=(const Matrix4x4T& o) const { return !(*this == o); }

 private:
  std::array<T, 16> m_;
};

extern template class Matrix4x4T<double>;
using Mat4 = Matrix4x4T<double>;

}  // namespace vornsys::math
