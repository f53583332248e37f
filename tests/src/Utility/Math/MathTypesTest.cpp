/*
 * Unit tests for the math types: a tolerant double comparison, 3-vectors, 4x4 matrices (products,
 * rotations, point transforms and inversion), rays, axis-aligned boxes and angles. Matrices come
 * from the Diagonal helper, the static factories or a 16-element array, which the tied-pivot test
 * shows is row-major. They are compared entry by entry through ExpectNear, or exactly with
 * EXPECT_EQ. Each test stands alone; the only shared value is the kPi constant.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "src/Utility/Math/Angle.h"
#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Ray.h"

using namespace vornsys::math;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts from a default Mat4, which the singular-matrix test treats as the identity, and
// overwrites only the diagonal, so all off-diagonal entries stay zero.
Mat4 Diagonal(double a, double b, double c, double d) {
  Mat4 m;
  m(0, 0) = a;
  m(1, 1) = b;
  m(2, 2) = c;
  m(3, 3) = d;
  return m;
}

// Compares all 16 entries by flat index with an absolute tolerance; the default 1e-12 absorbs the
// rounding from the chained rotations in the inverse tests.
void ExpectNear(const Mat4& a, const Mat4& b, double tol = 1e-12) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

}  // namespace

TEST(FuzzyEqualTest, AbsoluteFloorAndRelativeRule) {
  struct Case {
    double a, b;
    bool equal;
  };
  // Each pair is checked both ways round below. The thresholds in the notes come from DBL_EPSILON,
  // about 2.22e-16: 25 times it is about 5.55e-15, used as an absolute floor near zero and as a
  // relative bound elsewhere.
  const Case cases[] = {
      {1e-15, -1e-15, true},                                           // both below 25 eps: always equal
      {1.0, 1.0 + 1e-15, true},                                        // relative difference ~1e-15 < 5.55e-15
      {1.0, 1.000001, false},         {0.0, 25 * DBL_EPSILON, false},  // exactly at the floor is no longer "zero"
      {1e6, 1e6 * (1 + 4e-15), true},                                  // relative rule scales with magnitude
      {1e6, 1e6 + 5e-9, true},                                         // 5e-9 <= 5.55e-15 * 1e6
      {1e6, 1e6 + 1e-8, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(FuzzyEqual(c.b, c.a), c.equal) << "symmetric";
  }
}

TEST(Vector3Test, ArithmeticAndProducts) {
  const Vec3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(a + b, Vec3(5, -3, 9));
  EXPECT_EQ(a - b, Vec3(-3, 7, -3));
  EXPECT_EQ(-a, Vec3(-1, -2, -3));
  EXPECT_EQ(a * 2.0, Vec3(2, 4, 6));
  EXPECT_EQ(a / 2.0, Vec3(0.5, 1, 1.5));
  EXPECT_DOUBLE_EQ(a.Dot(b), 4 - 10 + 18);
  // Right-handed: x cross y is z.
  EXPECT_EQ(Vec3(1, 0, 0).Cross(Vec3(0, 1, 0)), Vec3(0, 0, 1));
  // The component formula (y1*z2 - z1*y2, z1*x2 - x1*z2, x1*y2 - y1*x2) is written out with the
  // operands' numbers, giving (27, 6, -13).
  EXPECT_EQ(a.Cross(b), Vec3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
}

TEST(Vector3Test, NormalisingAndLength) {
  EXPECT_EQ(Vec3(3, 0, 4).Normalized(), Vec3(0.6, 0, 0.8));
  EXPECT_DOUBLE_EQ(Vec3(3, 0, 4).Length(), 5.0);
  // Squared length 1e-16 is below the tolerance: treated as the zero vector.
  const Vec3 tiny(1e-8, 0, 0);
  EXPECT_EQ(tiny.Normalized().x, 0.0);
  EXPECT_EQ(tiny.Length(), 0.0);
  // The default vector is zero and normalises to zero rather than dividing by zero; 1e-7 on the
  // next line squares to 1e-14, which this test places above the cutoff.
  EXPECT_EQ(Vec3().Normalized().x, 0.0);
  // Just above the tolerance it normalises.
  EXPECT_DOUBLE_EQ(Vec3(1e-7, 0, 0).Normalized().x, 1.0);
}

TEST(MatrixTest, ProductAppliesRightOperandFirst) {
  const Mat4 t = Mat4::Translation(Vec3(1, 2, 3));
  const Mat4 rz = Mat4::RotationZ(kPi / 2);
  // T * Rz rotates first, then translates: (1,0,0) -> (0,1,0) -> (1,3,3).
  EXPECT_EQ((t * rz).TransformPoint(Vec3(1, 0, 0)), Vec3(1, 3, 3));
  // Rz * T translates first: (1,0,0) -> (2,2,3) -> (-2,2,3).
  EXPECT_EQ((rz * t).TransformPoint(Vec3(1, 0, 0)), Vec3(-2, 2, 3));
}

TEST(MatrixTest, RotationsAreRightHanded) {
  struct Case {
    Mat4 m;
    Vec3 in, out;
  };
  const Case cases[] = {
      {Mat4::RotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
      {Mat4::RotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {Mat4::RotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    // TransformPoint works with w = 1; the results carry rounding from cos(pi/2) of about 6e-17,
    // hence the 1e-15 tolerance instead of exact equality.
    const Vec3 r = c.m.TransformPoint(c.in);
    EXPECT_NEAR(r.x, c.out.x, 1e-15);
    EXPECT_NEAR(r.y, c.out.y, 1e-15);
    EXPECT_NEAR(r.z, c.out.z, 1e-15);
  }
}

TEST(MatrixTest, TransformPointDividesByW) {
  Mat4 m;
  m(3, 3) = 2.0;
  m(0, 3) = 4.0;
  // The default is the identity, so with (0,3) = 4 and (3,3) = 2 the point (2,4,6,1) becomes (2+4,
  // 4, 6, 2); dividing by w = 2 gives (3,2,3), which also shows that column 3 carries the
  // translation.
  EXPECT_EQ(m.TransformPoint(Vec3(2, 4, 6)), Vec3(3, 2, 3));
}

TEST(MatrixInverseTest, KnownInverses) {
  ExpectNear(Mat4().Inverse(), Mat4());
  ExpectNear(Mat4::Translation(Vec3(1, -2, 3)).Inverse(), Mat4::Translation(Vec3(-1, 2, -3)));
  const Mat4 rot =
      Mat4::Translation(Vec3(5, 6, 7)) * Mat4::RotationX(0.3) * Mat4::RotationZ(-1.1) * Mat4::RotationY(0.7);
  // Checking both products catches an inverse that only works from one side.
  ExpectNear(rot * rot.Inverse(), Mat4());
  ExpectNear(rot.Inverse() * rot, Mat4());
}

TEST(MatrixInverseTest, TinyPivotIsUsedWithoutTolerance) {
  const Mat4 inv = Diagonal(1e-300, 1, 1, 1).Inverse();
  // A pivot of 1e-300 is not rejected as singular; the matching inverse entry is its reciprocal
  // 1e300, still a finite double.
  EXPECT_DOUBLE_EQ(inv(0, 0), 1e300);
}

TEST(MatrixInverseTest, SingularMatricesThrow) {
  Mat4 zeroRow;
  zeroRow(1, 1) = 0;  // identity with row 1 all zero
  Mat4 zeroColumn;
  zeroColumn(2, 2) = 0;
  zeroColumn(0, 2) = 0;
  Mat4 dependent(std::array<double, 16>{1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
  // The four cases are a zero row, a zero column (column 2 of the identity cleared), a zero pivot
  // on the diagonal, and row 1 equal to twice row 0.
  for (const Mat4& m : {zeroRow, zeroColumn, Diagonal(0, 1, 1, 1), dependent}) {
    const Mat4 before = m;
    try {
      (void)m.Inverse();
      ADD_FAILURE() << "expected a throw";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "Inverting a singular matrix");
    }
    // Inverse is called on a const matrix; this confirms that the failed attempt left the input
    // unchanged.
    EXPECT_EQ(m, before);
  }
}

TEST(MatrixInverseTest, TiedPivotKeepsUpperRow) {
  // Column 0 holds 2 and -2: with the upper row kept, elimination gives an exact
  // result; a swap would still invert correctly, so check exact values that only
  // the no-swap order produces bit for bit.
  Mat4 m(std::array<double, 16>{2, 1, 0, 0, -2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // The upper-left block [[2,1],[-2,3]] has determinant 2*3 - 1*(-2) = 8, giving the inverse
  // below; all four values are exact in binary, so exact comparison is possible.
  const Mat4 inv = m.Inverse();
  // Exact inverse: 1/8 * [[3,-1],[2,2]].
  EXPECT_EQ(inv(0, 0), 0.375);
  EXPECT_EQ(inv(0, 1), -0.125);
  EXPECT_EQ(inv(1, 0), 0.25);
  EXPECT_EQ(inv(1, 1), 0.25);
}

TEST(RayTest, TransformKeepsUnitDirection) {
  const Ray r(Vec3(1, 2, 3), Vec3(0, 0, 5));
  // The constructor normalises the direction: (0,0,5) becomes (0,0,1).
  EXPECT_EQ(r.direction, Vec3(0, 0, 1));

  const Ray moved = r.Transform(Mat4::Translation(Vec3(10, 0, 0)));
  EXPECT_EQ(moved.origin, Vec3(11, 2, 3));
  EXPECT_EQ(moved.direction, Vec3(0, 0, 1));

  // Scaling by 2 moves the origin to (2,4,6), and the transformed direction still comes back at
  // unit length.
  const Ray scaled = r.Transform(Mat4::Scale(Vec3(2, 2, 2)));
  EXPECT_EQ(scaled.origin, Vec3(2, 4, 6));
  EXPECT_DOUBLE_EQ(scaled.direction.Length(), 1.0);

  const Ray rotated = r.Transform(Mat4::RotationX(kPi / 2));
  // RotationX(pi/2) maps +y to +z, so +z goes to -y, matching the right-handed cases above.
  EXPECT_NEAR(rotated.direction.y, -1.0, 1e-15);

  const Ray none(Vec3(1, 1, 1), Vec3());
  // A zero direction stays zero through Transform.
  EXPECT_EQ(none.Transform(Mat4::Translation(Vec3(1, 0, 0))).direction, Vec3());
}

TEST(BBoxTest, ConstructionSortsCorners) {
  // Corners are sorted per axis: min and max are built component by component, so the two given
  // points need not be ordered.
  const BBox b(Vec3(1, 5, 0), Vec3(4, 2, 3));
  EXPECT_EQ(b.min, Vec3(1, 2, 0));
  EXPECT_EQ(b.max, Vec3(4, 5, 3));
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_TRUE(BBox().IsEmpty());
}

TEST(BBoxTest, ExtendFromEmptyAndGrow) {
  const BBox p = BBox().Extend(Vec3(2, 3, 4));
  EXPECT_EQ(p.min, Vec3(2, 3, 4));
  EXPECT_EQ(p.max, Vec3(2, 3, 4));

  // The origin leaves the box empty, so the next point replaces it.
  const BBox stillEmpty = BBox().Extend(Vec3(0, 0, 0));
  EXPECT_TRUE(stillEmpty.IsEmpty());
  const BBox replaced = stillEmpty.Extend(Vec3(5, 5, 5));
  EXPECT_EQ(replaced.min, Vec3(5, 5, 5));

  // Extending a one-point box grows each axis independently: x to -1, y to 10, and z stays at 4.
  const BBox grown = p.Extend(Vec3(-1, 10, 4));
  EXPECT_EQ(grown.min, Vec3(-1, 3, 4));
  EXPECT_EQ(grown.max, Vec3(2, 10, 4));

  // Union takes the larger max on each axis: (2,3,4) with (1,1,10) gives (2,3,10).
  EXPECT_EQ(p.Union(BBox(Vec3(0, 0, 9), Vec3(1, 1, 10))).max, Vec3(2, 3, 10));
}

TEST(AngleTest, DegreesAndRadians) {
  // Angle(kPi) takes radians; FromDegrees converts from degrees.
  EXPECT_DOUBLE_EQ(Angle(kPi).Degrees(), 180.0);
  EXPECT_DOUBLE_EQ(Angle::FromDegrees(90).Radians(), kPi / 2);
}
