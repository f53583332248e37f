// The VENUE page's costs on the user-interface thread, under an X server (run with
// xvfb-run and LIBGL_ALWAYS_SOFTWARE=1), with the application object and the generated
// loudspeaker archive. Each figure is also given against its budget ("of_budget" < 1 is
// within it):
//   HandleDragStep/N:     one mouse move of a corner-handle drag on one of N surfaces in
//                         the plan view, from the view's event (pick included) to the
//                         previewed entity (5 ms).
//   SpeakersChanged/N:    rebuilding N mirrored loudspeaker arrays of three modules and two
//                         beams each, as after every change on the loudspeaker page (10 ms
//                         for 20); "per_array_ms" sets the sizes side by side.
//   SpeakersChangedAfterHistory: the rebuild of 20 on a fresh page against the same after
//                         1000 rebuilds ("later_vs_fresh").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <chrono>
#include <memory>

#include "bench/views/BenchApplication.h"
#include "bench/views/BenchPage.h"
#include "src/Utility/CommandProcessor.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueView3D.h"

namespace {

using namespace vornsys;
using Clock = std::chrono::steady_clock;

Node::Ptr Root() { return ProjectDefinition::instance()->venue()->rootNode(); }

using Page = bench::BenchPage<VenueTabAdapter>;

void ReportBudget(benchmark::State& state, double seconds, double budgetSeconds) {
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["ms"] = each * 1e3;
  state.counters["of_budget"] = each / budgetSeconds;
}

void SendMouse(QWidget* view, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

void HandleDragStep(benchmark::State& state) {
  Page page;
  // The dragged surface among others on a grid behind it: every move also picks.
  for (int i = 1; i < state.range(0); ++i) {
    auto other = std::dynamic_pointer_cast<QuadNode>(page.page->GetDefaultNode());
    other->setTransform(math::Mat4::Translation(math::Vec3(20.0 + (i % 10) * 16.0, (i / 10) * 11.0 - 50.0, 0)));
    page.page->AddNode(other, false, true, false, ModelAdapter::Only);
  }
  auto node = std::dynamic_pointer_cast<QuadNode>(page.page->GetDefaultNode());
  page.page->AddNode(node, false, true, true, ModelAdapter::Only);
  page.plan->viewport().setPixelsPerMeter(20.0);
  // The corner handle can be pressed once the views have drawn it.
  std::shared_ptr<view::QuadAdornerEntity> handles;
  page.plan->update();
  const bool drawn = page.ready && QTest::qWaitFor(
                                       [&] {
                                         for (auto const& entity : page.plan->entities()) {
                                           handles = std::dynamic_pointer_cast<view::QuadAdornerEntity>(entity);
                                           if (handles && !handles->geometries().empty()) return true;
                                         }
                                         return false;
                                       },
                                       10000);
  if (!drawn) {
    state.SkipWithError("the plan view never drew the surface's handles (no display?)");
    return;
  }
  math::Vec3 corner;
  for (auto const& handle : handles->handles()) {
    if (handle.detail == view::AdornerDetail::Corner1) corner = handle.centre;
  }
  const auto [x, y] = page.plan->viewport().WorldToScreen(corner);
  const QPoint at(x, y);
  SendMouse(page.plan, QEvent::MouseButtonPress, at);
  double total = 0;
  int step = 0;
  for (auto _ : state) {
    const QPoint to = at + QPoint(0, (++step % 2) ? -20 : -40);
    const auto start = Clock::now();
    SendMouse(page.plan, QEvent::MouseMove, to);
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const int entries = CommandProcessor::Instance()->GetUndoStack()->count();
  SendMouse(page.plan, QEvent::MouseButtonRelease, at + QPoint(0, -20));
  // A drag that never took hold of the handle would time nothing of worth.
  if (CommandProcessor::Instance()->GetUndoStack()->count() != entries + 1) {
    state.SkipWithError("the drag recorded no move");
    return;
  }
  ReportBudget(state, total, 0.005);
}

// `count` arrays of three modules and two beams in the venue, 2 m apart.
void AddArrays(int count) {
  for (int i = 0; i < count; ++i) {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array " + std::to_string(i + 1));
    for (int m = 0; m < 3; ++m) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    array->setNumBeams(2);
    array->setTransform(math::Mat4::Translation(math::Vec3(i * 2.0, 0, 4)));
    Root()->AddChild(array);
  }
}

// Seconds for `times` rebuilds of the page's arrays.
double Rebuilds(VenueTabAdapter* page, int times) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) page->handleSpeakersChanged();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void SpeakersChanged(benchmark::State& state) {
  Page page;
  if (!page.ready) {
    state.SkipWithError("the views were never shown (no display?)");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  AddArrays(count);
  double total = 0;
  for (auto _ : state) total += Rebuilds(page.page, 1);
  ReportBudget(state, total, 0.010 * count / 20.0);
  state.counters["per_array_ms"] = total / static_cast<double>(state.iterations()) / count * 1e3;
}

// A rebuild of 20 arrays on a fresh page and again after 1000 rebuilds (a long session of
// edits on the loudspeaker page): "later_vs_fresh" near 1 means the page keeps no
// history that each rebuild has to walk.
void SpeakersChangedAfterHistory(benchmark::State& state) {
  Page page;
  if (!page.ready) {
    state.SkipWithError("the views were never shown (no display?)");
    return;
  }
  AddArrays(20);
  double fresh = 0, later = 0;
  for (auto _ : state) {
    fresh = Rebuilds(page.page, 20) / 20;
    Rebuilds(page.page, 1000);
    later = Rebuilds(page.page, 20) / 20;
  }
  state.counters["fresh_ms"] = fresh * 1e3;
  state.counters["later_ms"] = later * 1e3;
  state.counters["later_vs_fresh"] = later / fresh;
}

BENCHMARK(HandleDragStep)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(SpeakersChanged)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(SpeakersChangedAfterHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithApplication(argc, argv, VORN_GENERATED_ARCHIVE); }
