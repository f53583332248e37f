#include "acoustics/beam/BeamConstraintsSpiralImpl.h"

#include <algorithm>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys::acoustics {

namespace {

using Vec3 = BeamConstraints::Vec3;

constexpr double kTan20Degrees = 0.36397023426620234;
constexpr double kVerticalEdgeTolerance = 0.0001;
// Slack of the on-edge test: a point projected onto an edge, or converted to an angle and
// a distance and back, misses the exact edge by rounding and must still count as on it.
constexpr double kOnEdgeTolerance = 1e-9;

double slope(const Vec3& p, const Vec3& q) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  return dx == 0.0 || dy == 0.0 ? 0.0 : dy / dx;
}

// The near lower corner's factors by module count.
void lowerCornerFactors(std::uint32_t modules, double& e, double& f) {
  e = modules == 2 ? 0.375 : 0.35;
  f = modules == 1 ? -0.21 : (modules == 2 ? -0.26 : -0.25);
}

// The point of edge (a, b) nearest to p, and its distance from p.
Vec3 nearestOnEdge(const Vec3& p, const Vec3& a, const Vec3& b, double& distance) {
  const Vec3 edge = b - a;
  const double lengthSquared = edge.SquaredLength();
  const double numerator = (p - a).Dot(edge);
  double u = 0.0;
  if (lengthSquared > 0.0 && !math::FuzzyIsZero(numerator)) {
    u = numerator < 0.0 ? 0.0 : (numerator > lengthSquared ? 1.0 : numerator / lengthSquared);
  }
  const Vec3 nearest = a + edge * u;
  distance = (p - nearest).Length();
  return nearest;
}

Vec3 aimPoint(double angle, double distance) {
  return Vec3(distance * std::cos(angle), distance * std::sin(angle), 0.0);
}

}  // namespace

Vec3 BeamConstraintsSpiralImpl::getVertex0() const {
  Lock guard(lock_);
  return vertices_[0];
}
Vec3 BeamConstraintsSpiralImpl::getVertex1() const {
  Lock guard(lock_);
  return vertices_[1];
}
Vec3 BeamConstraintsSpiralImpl::getVertex2() const {
  Lock guard(lock_);
  return vertices_[2];
}
Vec3 BeamConstraintsSpiralImpl::getVertex3() const {
  Lock guard(lock_);
  return vertices_[3];
}
Vec3 BeamConstraintsSpiralImpl::getVertex4() const {
  Lock guard(lock_);
  return vertices_[4];
}
Vec3 BeamConstraintsSpiralImpl::getVertex5() const {
  Lock guard(lock_);
  return vertices_[5];
}

void BeamConstraintsSpiralImpl::getPointsFromTopValues(Angle top, double distance, Vec3& p1, Vec3& p2, Vec3& p3,
                                                       Vec3& p4, Vec3& p5) const {
  Lock guard(lock_);
  const double length = getArrayLength();
  const double topX = distance * std::cos(top.Radians());
  const double topY = length + distance * std::sin(top.Radians());
  double e = 0.0;
  double f = 0.0;
  lowerCornerFactors(getModuleCount(), e, f);
  p3 = Vec3(topX, topY, 0.0);
  p4 = Vec3(topX, -kTan20Degrees * topX, 0.0);
  p5 = Vec3(std::max(kMinimumAimReach, e * topX), f * topX, 0.0);
  // Read after the corners above: when they are the stored vertices (the refresh), the
  // near corners follow the new top aim point and lower corner.
  p2.x = kMinimumAimReach;
  p2.y = kMinimumAimReach * slope(vertices_[0], vertices_[1]);
  p1.x = kMinimumAimReach;
  p1.y = kMinimumAimReach * slope(vertices_[0], vertices_[3]);
}

void BeamConstraintsSpiralImpl::calculateVertices() {
  Lock guard(lock_);
  // getPointsFromTopValues is const but fills the stored corners here.
  getPointsFromTopValues(Angle(topAngle_), topDistance_, vertices_[5], vertices_[4], vertices_[1], vertices_[2],
                         vertices_[3]);
}

void BeamConstraintsSpiralImpl::updateSpreadSteerFromAngles() {
  Lock guard(lock_);
  calculateVertices();
  if (!isValid(Angle(bottomAngle_), bottomDistance_)) {
    Angle angle(bottomAngle_);
    closestValidPoint(angle, bottomDistance_);
    bottomAngle_ = angle.Radians();
  }
}

std::vector<Vec3> BeamConstraintsSpiralImpl::region() const {
  Lock guard(lock_);
  return {vertices_[5], vertices_[4], vertices_[1], vertices_[2], vertices_[3]};
}

bool BeamConstraintsSpiralImpl::isValid(Vec3 point) const {
  std::vector<Vec3> polygon = region();
  return isValid(point, polygon);
}

bool BeamConstraintsSpiralImpl::isValid(Angle angle, double distance) const {
  return isValid(aimPoint(angle.Radians(), distance));
}

bool BeamConstraintsSpiralImpl::isValid(Vec3 p, std::vector<Vec3>& polygon) const {
  const size_t n = polygon.size();
  if (n == 0) return false;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec3& vi = polygon[i];
    const Vec3& vj = polygon[j];
    if ((vi.y < p.y && p.y <= vj.y) || (vj.y < p.y && p.y <= vi.y)) {
      const double x = vi.x + (p.y - vi.y) / (vj.y - vi.y) * (vj.x - vi.x);
      if (p.x > x) inside = !inside;
    }
  }
  if (inside) return true;
  for (size_t i = 0; i < n; ++i) {
    if (pointIsOnLine(p, polygon[i], polygon[(i + 1) % n])) return true;
  }
  return false;
}

bool BeamConstraintsSpiralImpl::pointIsOnLine(Vec3 p, Vec3 a, Vec3 b) const {
  if (a.x == b.x) {
    return std::fabs(p.x - a.x) < kVerticalEdgeTolerance && std::min(a.y, b.y) - kOnEdgeTolerance <= p.y &&
           p.y <= std::max(a.y, b.y) + kOnEdgeTolerance;
  }
  const double toA = (p - a).Length();
  const double toB = (p - b).Length();
  const double edge = (a - b).Length();
  return toA + toB - edge <= kOnEdgeTolerance;
}

void BeamConstraintsSpiralImpl::closestValidPoint(Angle& angle, double& distance) const {
  Lock guard(lock_);
  const Vec3 p = aimPoint(angle.Radians(), distance);
  const Vec3* v = vertices_.data();
  const Vec3 edges[5][2] = {{v[4], v[1]}, {v[1], v[2]}, {v[2], v[3]}, {v[3], v[5]}, {v[5], v[4]}};
  Vec3 best;
  double bestDistance = 0.0;
  for (size_t i = 0; i < 5; ++i) {
    double d = 0.0;
    const Vec3 nearest = nearestOnEdge(p, edges[i][0], edges[i][1], d);
    // On a tie the later edge wins.
    if (i == 0 || d <= bestDistance) {
      best = nearest;
      bestDistance = d;
    }
  }
  const double radiusSquared = best.x * best.x + best.y * best.y;
  if (radiusSquared <= 0.0) {
    distance = 0.0;
    return;
  }
  distance = std::sqrt(radiusSquared);
  angle = Angle(std::asin(best.y / distance));
}

bool BeamConstraintsSpiralImpl::correctBottomAngle(Angle& angle) const {
  if (isValid(angle, bottomDistance_)) return true;
  double distance = bottomDistance_;
  closestValidPoint(angle, distance);
  return false;
}

// The angle limits and the region check after storing may move the point again: the
// caller is given back the angle stored.
bool BeamConstraintsSpiralImpl::setBottomAngle(Angle& angle) {
  Lock guard(lock_);
  const bool valid = correctBottomAngle(angle);
  BeamConstraintsImpl::setBottomAngle(angle);
  angle = Angle(bottomAngle_);
  return valid;
}

bool BeamConstraintsSpiralImpl::setBottomAngle(Angle& angle, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  const bool valid = correctBottomAngle(angle);
  BeamConstraintsImpl::setBottomAngle(angle, steer, spread);
  angle = Angle(bottomAngle_);
  return valid;
}

bool BeamConstraintsSpiralImpl::setBottomDistance(double distance) {
  Lock guard(lock_);
  const bool valid = isValid(Angle(bottomAngle_), distance);
  if (!valid) {
    Angle angle(bottomAngle_);
    closestValidPoint(angle, distance);
  }
  BeamConstraintsImpl::setBottomDistance(distance);
  return valid;
}

// An invalid pair is first moved onto the region's boundary; then the distance goes first,
// so its minimum follows the angle stored before the call, each step checked against the
// region as it stands. That can store another point than the corrected pair (a new
// distance at the old angle may lie outside and be corrected again), so the caller is
// given back what was stored, not what was asked for.
bool BeamConstraintsSpiralImpl::setBottomValues(Angle& angle, double& distance) {
  Lock guard(lock_);
  const bool valid = isValid(angle, distance);
  if (!valid) closestValidPoint(angle, distance);
  BeamConstraintsImpl::setBottomValues(angle, distance);
  angle = Angle(bottomAngle_);
  distance = bottomDistance_;
  return valid;
}

bool BeamConstraintsSpiralImpl::setBottomValues(Angle& angle, double& distance, Angle& steer, Angle& spread) {
  Lock guard(lock_);
  const bool valid = setBottomValues(angle, distance);
  steer = Angle(steering_);
  spread = Angle(spreading_);
  return valid;
}

bool BeamConstraintsSpiralImpl::setModuleCount(unsigned count) {
  Lock guard(lock_);
  const bool accepted = BeamConstraintsImpl::setModuleCount(count);
  updateSpreadSteerFromAngles();
  return accepted;
}

BeamConstraints::Angle BeamConstraintsSpiralImpl::getMaxTopAngle() const {
  Lock guard(lock_);
  return getModuleCount() == 1 ? Angle(0.2617993877991494) : steerMaximum();
}

BeamConstraints::Angle BeamConstraintsSpiralImpl::getMinTopAngle() const { return steerMinimum(); }

// The direction of the top aim point seen from the bottom of the column.
BeamConstraints::Angle BeamConstraintsSpiralImpl::getMaxBottomAngle() const {
  Lock guard(lock_);
  const double forward = topDistance_ * std::cos(topAngle_);
  if (forward == 0.0) return Angle(0.0);
  return Angle(std::atan((topDistance_ * std::sin(topAngle_) + getArrayLength()) / forward));
}

BeamConstraints::Angle BeamConstraintsSpiralImpl::getMinBottomAngle() const { return Angle(-0.8726646259971648); }

}  // namespace vornsys::acoustics
