// The editing layer's user-interface thread costs under an X server (run with xvfb-run and
// LIBGL_ALWAYS_SOFTWARE=1): a hover pick over 500 surfaces and one move step of a drag of
// 50 selected surfaces, each reported against its 5 ms budget ("of_budget" < 1 is within).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "bench/views/BenchPage.h"
#include "src/data/QuadNode.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/MouseAction.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "tests/src/views/Adapters/Model/SurfacePage.h"

namespace {

using namespace vornsys;

// The budget for one call, in seconds; of_budget is the mean time per iteration divided by it, so
// a mean of 2.5 ms reports 0.5.
constexpr double kBudgetSeconds = 0.005;

// A plan and a side view with a page of `count` 4 x 4 m surfaces on a grid 5 m apart.
struct Scene : bench::BenchPage<testing::SurfacePage> {
  // Runs after the BenchPage constructor, so both views already exist, are added to the page and
  // were waited for; ready tells whether that wait succeeded.
  explicit Scene(int count) {
    page->setPlanViewZoomLevel(30);
    const int perRow = 25;
    for (int i = 0; i < count; ++i) {
      // Lays the surfaces out 25 to a row, 5 m apart: i = 30 gives x = 5 * 5 - 60 = -35 and y = 1
      // * 5 - 50 = -45, and 500 surfaces fill 20 rows.
      const math::Vec3 at((i % perRow) * 5.0 - 60, (i / perRow) * 5.0 - 50, 0);
      auto node = Node::Create<QuadNode>("S", math::Vec3(0, 2, 0), math::Vec3(4, 2, 0), math::Vec3(4, -2, 0),
                                         math::Vec3(0, -2, 0), QColor(80, 120, 200, 255), 1.2, 0.0);
      node->setTransform(math::Mat4::Translation(at));
      page->AddNode(node, false, true, false, ModelAdapter::Only);
    }
    // Entities are picked once drawn: wait for every geometry.
    plan->update();
    // When ready is false, the geometry wait is skipped and drawn stays false; otherwise it polls
    // for up to 20 s until no entity is left without a geometry.
    drawn = ready && QTest::qWaitFor(
                         [this] {
                           for (auto const& entity : page->GetEntities([](auto const&) { return true; })) {
                             if (entity->geometries().empty()) return false;
                           }
                           return true;
                         },
                         20000);
  }
  bool drawn = false;
};

void ReportBudget(benchmark::State& state, double seconds) {
  // Example: 0.3 s over 100 iterations is 3 ms per call, which reports 0.6.
  state.counters["of_budget"] = seconds / static_cast<double>(state.iterations()) / kBudgetSeconds;
}

void HoverPick500(benchmark::State& state) {
  Scene scene(500);
  if (!scene.drawn) {
    state.SkipWithError("the views never drew the surfaces (no display?)");
    return;
  }
  double total = 0;
  int x = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The pick moves along row 300 across pixels 100 to 899, so picks fall at different places;
    // only the pick itself is timed, and DoNotOptimize keeps its result.
    benchmark::DoNotOptimize(scene.page->HitTestMouseCoords(scene.plan, 100 + (x++ % 800), 300));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ReportBudget(state, total);
}

void DragStep50(benchmark::State& state) {
  Scene scene(50);
  if (!scene.drawn) {
    state.SkipWithError("the views never drew the surfaces (no display?)");
    return;
  }
  // The drag starts on the first entity the page returns, with every surface selected.
  scene.page->SelectAll();
  view::MouseAction press;
  press.type = view::MouseActionType::DragStart;
  press.viewId = scene.plan->GetId();
  press.entity = *scene.page->GetEntities([](auto const&) { return true; }).begin();
  scene.page->ProcessDragStartMouseAction(press);
  view::MouseAction move = press;
  move.type = view::MouseActionType::Drag;
  double total = 0;
  int sign = 1;
  for (auto _ : state) {
    // The delta alternates between +1 and -1 pixel, so the surfaces step back and forth instead of
    // drifting further with each iteration.
    move.delta = QPoint(sign, 0);
    sign = -sign;
    const auto start = std::chrono::steady_clock::now();
    scene.page->ProcessMouseAction(move);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ReportBudget(state, total);
  // Ends the drag after the timed loop, so the end step is not counted in the total.
  view::MouseAction end = move;
  end.type = view::MouseActionType::DragEnd;
  scene.page->ProcessMouseAction(end);
}

BENCHMARK(HoverPick500)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The QApplication is created before any benchmark runs, so it already exists when a Scene
  // builds its window and views.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
