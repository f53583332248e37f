/*
 * Three-component vector with component-wise arithmetic, dot and cross products, and length.
 * Length and Normalized treat any vector whose squared length is within the fuzzy tolerance of
 * zero as the zero vector. Equality is fuzzy per component, so it is not transitive.
 */
#pragma once

#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::math {

template <typename T>
struct Vector3T {
  T x{0};
  T y{0};
  T z{0};

  constexpr Vector3T() = default;
  constexpr Vector3T(T xValue, T yValue, T zValue) : x(xValue), y(yValue), z(zValue) {}

  Vector3T operator+(const Vector3T& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Vector3T operator-(const Vector3T& v) const { return {x - v.x, y - v.y, z - v.z}; }
  Vector3T operator-() const { return {-x, -y, -z}; }
  Vector3T operator*(T s) const { return {x * s, y * s, z * s}; }
  Vector3T operator/(T s) const { return {x / s, y / s, z / s}; }
  Vector3T& operator+=(const Vector3T& v) { return *this = *this + v; }
  Vector3T& operator-=(const Vector3T& v) { return *this = *this - v; }
  Vector3T& operator*=(T s) { return *this = *this * s; }
  Vector3T& operator/=(T s) { return *this = *this / s; }

  T Dot(const Vector3T& v) const { return x * v.x + y * v.y + z * v.z; }
  // Right-handed: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1).
  Vector3T Cross(const Vector3T& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
  T SquaredLength() const { return x * x + y * y + z * z; }

  // A squared length within the fuzzy tolerance of zero counts as a zero vector.
  T Length() const {
    const T s = SquaredLength();
    return FuzzyIsZero(static_cast<double>(s)) ? T(0) : std::sqrt(s);
  }

  Vector3T Normalized() const {
    const T s = SquaredLength();
    // The test is on the squared length, so vectors shorter than about 7e-8 normalise to zero.
    if (FuzzyIsZero(static_cast<double>(s))) return {};
    const T l = std::sqrt(s);
    if (l == T(0)) return {};
    return *this / l;
  }

  bool operator==(const Vector3T& v) const { return FuzzyEqual(x, v.x) && FuzzyEqual(y, v.y) && FuzzyEqual(z, v.z); }
  bool operator!=(const Vector3T& v) const { return !(*this == v); }
};

// Lets the scalar stand on the left, as in 2.0 * v; the scalar must already be of type T, because
// T is deduced from both arguments.
template <typename T>
Vector3T<T> operator*(T s, const Vector3T<T>& v) {
  return v * s;
}

using Vec3 = Vector3T<double>;

}  // namespace vornsys::math
