/*
 * Tests how HardwareComponentImpl stores DXF faces and derives its bounds and sizes from them.
 * Storing faces moves every point down by half the faces' z span, and child nodes at any depth
 * move by the same amount. When there are no faces or no points, nothing moves. World bounds come
 * from mapping the local box through the component's location and orientation, and the height,
 * width and depth are read from that box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/cluster/HardwareComponentImpl.h"

namespace vornsys::acoustics {
namespace {

using math::Vector3T;

// Part adds nothing, so these tests see HardwareComponentImpl's own behaviour. Driver is given
// both Node and Placement so it can sit in the tree and carry a location.
class Part : public HardwareComponentImpl {};
class Driver : public Node, public Placement {};

// Builds a vertical rectangle in the plane at x, 0.2 wide in y and spanning zLow to zHigh, with
// attribute 7. The 0.2 is the width the test expects.
DXFFace Quad(double x, double zLow, double zHigh) {
  return DXFFace(7, {{x, -0.1, zLow}, {x, 0.1, zLow}, {x, 0.1, zHigh}, {x, -0.1, zHigh}});
}

TEST(HardwareComponentImpl, FacesAreCentredVerticallyAndDriversFollow) {
  struct Case {
    double zLow, zHigh, storedLow, storedHigh;
  };
  // Case one spans 0 to 0.6 and shifts by 0.3, giving -0.3 to 0.3. Case two spans 0.2 to 0.6 and
  // shifts by 0.2, giving 0.0 to 0.4, which is not centred on zero.
  for (const Case& c : {Case{0.0, 0.6, -0.3, 0.3}, Case{0.2, 0.6, 0.0, 0.4}}) {
    auto part = std::make_shared<Part>();
    auto holder = std::make_shared<Node>();
    auto driver = std::make_shared<Driver>();
    part->addChild(holder);
    // The driver is a grandchild below a plain Node and still follows the shift.
    holder->addChild(driver);
    driver->setLocation({0.05, 0, 0.5});

    part->setDXFFaces({Quad(0.1, c.zLow, c.zHigh), Quad(-0.1, c.zLow, c.zHigh)});
    ASSERT_EQ(part->getDXFFaces().size(), 2u);
    EXPECT_EQ(part->getDXFFaces()[0].attribute, 7);
    // In Quad, points[0] is a low corner and points[2] a high corner.
    EXPECT_NEAR(part->getDXFFaces()[1].points[0].z, c.storedLow, 1e-12);
    EXPECT_NEAR(part->getDXFFaces()[1].points[2].z, c.storedHigh, 1e-12);
    EXPECT_NEAR(part->getLocalBounds().min.z, c.storedLow, 1e-12);
    EXPECT_NEAR(part->getHeight(), 0.6 - c.zLow, 1e-12);
    EXPECT_NEAR(part->getWidth(), 0.2, 1e-12);
    // The driver's z moves by the same half span, for example 0.5 - 0.2 = 0.3 in case two, while
    // its x is untouched.
    EXPECT_NEAR(driver->getLocation().z, 0.5 - (c.zHigh - c.zLow) / 2, 1e-12);
    EXPECT_NEAR(driver->getLocation().x, 0.05, 1e-12);
  }
}

TEST(HardwareComponentImpl, BoxKeepsACornerAtTheOrigin) {
  // The first point is the origin, which is also the "empty" box of the math type.
  auto part = std::make_shared<Part>();
  auto box = HardwareComponentImpl::calcBoundsFromDXFFaces({DXFFace(0, {{0, 0, 0}, {0.2, 0.3, 0.4}})});
  EXPECT_EQ(box.min, Vector3T<double>(0, 0, 0));
  EXPECT_EQ(box.max, Vector3T<double>(0.2, 0.3, 0.4));
}

TEST(HardwareComponentImpl, NoFacesMoveNothing) {
  auto part = std::make_shared<Part>();
  auto driver = std::make_shared<Driver>();
  part->addChild(driver);
  driver->setLocation({0, 0, 0.5});
  // Neither an empty face list nor a face with no points gives any bounds, so the driver stays at
  // 0.5.
  part->setDXFFaces({});
  part->setDXFFaces({DXFFace(1, {})});
  EXPECT_TRUE(part->getLocalBounds().IsEmpty());
  EXPECT_DOUBLE_EQ(driver->getLocation().z, 0.5);
}

TEST(HardwareComponentImpl, BoundsMapTheTwoCornersThroughThePlacement) {
  Part part;
  part.setLocalBounds({{-0.1, -0.2, -0.3}, {0.1, 0.2, 0.3}});
  part.setLocation({1, 0, 0});
  // With no rotation, the box is only shifted by the location, 1 along x.
  EXPECT_EQ(part.getBounds().min, Vector3T<double>(0.9, -0.2, -0.3));
  EXPECT_EQ(part.getBounds().max, Vector3T<double>(1.1, 0.2, 0.3));

  Part turned;
  turned.setLocalBounds({{-0.1, -0.2, -0.5}, {0.1, 0.2, 0.5}});
  // A quarter turn about z swaps the x and y extents: x becomes ±0.2, y becomes ±0.1, and z stays
  // ±0.5.
  turned.setOrientation({0, 0, 3.14159265358979323846 / 2});
  const auto b = turned.getBounds();
  EXPECT_NEAR(b.min.x, -0.2, 1e-12);
  EXPECT_NEAR(b.min.y, -0.1, 1e-12);
  EXPECT_NEAR(b.max.x, 0.2, 1e-12);
  EXPECT_NEAR(b.max.z, 0.5, 1e-12);
  EXPECT_NEAR(turned.getHeight(), 1.0, 1e-12);
  // The depth of 0.4 is the x span of the turned box, so the sizes are read after the placement is
  // applied.
  EXPECT_NEAR(turned.getDepth(), 0.4, 1e-12);
}

}  // namespace
}  // namespace vornsys::acoustics
