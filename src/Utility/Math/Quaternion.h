#pragma once

#include <cmath>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::math {

// Rotation quaternion (w, x, y, z) of doubles. Camera orientations and the roll, pitch
// and yaw of loudspeaker arrays are kept in this form so that turning between two
// orientations does not depend on the order in which the angles were set.
struct Quaternion {
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Quaternion() = default;
  constexpr Quaternion(double wValue, double xValue, double yValue, double zValue)
      : w(wValue), x(xValue), y(yValue), z(zValue) {}

  // Roll about x first, then pitch about y, then yaw about z (qz(yaw) * qy(pitch) * qx(roll)).
  static Quaternion FromRollPitchYaw(double roll, double pitch, double yaw) {
    const double cr = std::cos(roll * 0.5), sr = std::sin(roll * 0.5);
    const double cp = std::cos(pitch * 0.5), sp = std::sin(pitch * 0.5);
    const double cy = std::cos(yaw * 0.5), sy = std::sin(yaw * 0.5);
    return {cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
            cr * cp * sy - sr * sp * cy};
  }

  // The rotation part (upper 3x3) of the matrix, by the trace method that branches on
  // the largest diagonal element so the square root never sees a tiny argument.
  static Quaternion FromRotationMatrix(const Matrix4x4T<double>& m) {
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    Quaternion q;
    if (trace > 0.0) {
      const double s = 0.5 / std::sqrt(trace + 1.0);
      q = {0.25 / s, (m(2, 1) - m(1, 2)) * s, (m(0, 2) - m(2, 0)) * s, (m(1, 0) - m(0, 1)) * s};
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
      const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
      q = {(m(2, 1) - m(1, 2)) / s, 0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s};
    } else if (m(1, 1) > m(2, 2)) {
      const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
      q = {(m(0, 2) - m(2, 0)) / s, (m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s};
    } else {
      const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
      q = {(m(1, 0) - m(0, 1)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s};
    }
    return q.Normalized();
  }

  // Hamilton product: the result applies other first, then this.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  Quaternion operator*(double s) const { return {w * s, x * s, y * s, z * s}; }

  Quaternion Conjugate() const { return {w, -x, -y, -z}; }
  double SquaredNorm() const { return w * w + x * x + y * y + z * z; }

  // Conjugate over the squared norm; a zero quaternion has the zero inverse.
  Quaternion Inverse() const {
    const double n = SquaredNorm();
    return Conjugate() * (n == 0.0 ? 0.0 : 1.0 / n);
  }

  // Unit length; a zero quaternion stays zero.
  Quaternion Normalized() const {
    const double n = std::sqrt(SquaredNorm());
    return *this * (n == 0.0 ? 0.0 : 1.0 / n);
  }

  // Rotation matrix of the normalised quaternion for column vectors, no translation.
  Matrix4x4T<double> ToMatrix() const {
    const Quaternion q = Normalized();
    Matrix4x4T<double> r;
    r(0, 0) = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    r(0, 1) = 2.0 * (q.x * q.y - q.w * q.z);
    r(0, 2) = 2.0 * (q.x * q.z + q.w * q.y);
    r(1, 0) = 2.0 * (q.x * q.y + q.w * q.z);
    r(1, 1) = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    r(1, 2) = 2.0 * (q.y * q.z - q.w * q.x);
    r(2, 0) = 2.0 * (q.x * q.z - q.w * q.y);
    r(2, 1) = 2.0 * (q.y * q.z + q.w * q.x);
    r(2, 2) = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    return r;
  }

  // q v q^-1 with q normalised; a zero quaternion maps every vector to zero.
  Vector3T<double> Rotate(const Vector3T<double>& v) const {
    const Quaternion q = Normalized();
    const Quaternion r = q * Quaternion(0.0, v.x, v.y, v.z) * q.Conjugate();
    return {r.x, r.y, r.z};
  }
};

}  // namespace vornsys::math
