// The surface's corners and transform written in one piece while another thread reads
// them, as the engine's workers do: runs without a display, so also under the thread
// sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "src/data/QuadNode.h"

namespace vornsys::testing {
namespace {

using Vec3 = math::Vec3;

// Each write moves the front edge 1 cm back and the transform 1 cm forward, as an edit of
// the front edge does; the back edge's world place is the same in every whole state.
TEST(QuadNodeGeometryTest, ReaderSeesOnlyWholeWrites) {
  auto node = Node::Create<QuadNode>("Floor", Vec3(0, 5, 0), Vec3(15, 5, 0), Vec3(15, -5, 0), Vec3(0, -5, 0),
                                     QColor(90, 90, 90), 1.2, 0.0);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, samples{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const QuadNode::Geometry g = node->geometry();
      const Vec3 back = g.transform.TransformPoint(g.corners[1]);
      if (std::fabs(back.x - 15) > 1e-6 || std::fabs(back.y - 5) > 1e-6) ++torn;
      ++samples;
    }
  });
  for (int i = 1; i <= 1000; ++i) {
    QuadNode::Geometry g = node->geometry();
    const double s = 0.01;
    for (auto& c : g.corners) c.x -= s;
    g.corners[0].x += s;
    g.corners[3].x += s;
    node->setGeometry(g.corners, math::Mat4::Translation(Vec3(s, 0, 0)) * g.transform);
  }
  while (samples.load() < 1000) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_NEAR(node->transform().TransformPoint(Vec3()).x, 10, 1e-9);
}

}  // namespace
}  // namespace vornsys::testing
