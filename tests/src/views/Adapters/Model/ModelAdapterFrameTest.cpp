// What the user sees while editing: a selected surface's handles and the rubber band, in
// grabbed frames of the plan view.
#include <QImage>

#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "tests/src/views/Adapters/Model/ModelAdapterFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

// Repaints, and waits until the view has drawn every change (its poll runs on a timer).
QImage Frame(view::VenueView3D* view) {
  view->update();
  EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isRedrawNeeded(); }, kSettleMs)) << "the view never went idle";
  return view->grabFramebuffer();
}

TEST_F(ModelAdapterTest, FramesShowTheSelectedSurfacesHandlesAndTheRubberBand) {
  auto surface = Surface("Stage", {5, 0, 0});
  page_->AddNode(surface, false, true, true, ModelAdapter::Only);
  Settle();
  std::shared_ptr<view::QuadAdornerEntity> handles;
  for (auto const& entity : plan_->entities()) {
    if (auto adorner = std::dynamic_pointer_cast<view::QuadAdornerEntity>(entity)) handles = adorner;
  }
  ASSERT_TRUE(handles) << "the selected surface shows its handles in the plan view";
  const QImage selected = Frame(plan_);
  view::testing::SaveArtefact(selected, "model_adapter_handles.png");
  const QColor colour = surface->color();
  int shown = 0;
  for (auto const& handle : handles->handles()) {
    if (handle.detail > view::AdornerDetail::Corner4) continue;
    const QPoint p = Pixel(plan_, handle.centre);
    if (view::testing::ColorNear(QColor(selected.pixel(p)), colour, 40)) ++shown;
  }
  EXPECT_EQ(shown, 4) << "each corner handle is drawn in the surface's colour";

  // A band being dragged over empty ground, not yet released.
  const QPoint from = Pixel(plan_, {20, 8, 0}), to = Pixel(plan_, {40, -8, 0});
  Mouse(plan_, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 4; ++i) Mouse(plan_, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
  ASSERT_TRUE(page_->rubberBandActive());
  const QImage band = Frame(plan_);
  view::testing::SaveArtefact(band, "model_adapter_rubber_band.png");
  const QColor line = plan_->selectionBox()->color();
  // The band is dashed: count the pixels of its colour along each edge, one row either
  // side allowed.
  auto drawnAlong = [&band, &line](QPoint a, QPoint b) {
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    int drawn = 0;
    for (int i = 0; i <= steps; ++i) {
      const QPoint p = a + (b - a) * i / steps;
      for (int d = -1; d <= 1; ++d) {
        const QPoint q = a.y() == b.y() ? p + QPoint(0, d) : p + QPoint(d, 0);
        if (view::testing::ColorNear(QColor(band.pixel(q)), line, 60)) {
          ++drawn;
          break;
        }
      }
    }
    return double(drawn) / (steps + 1);
  };
  EXPECT_GT(drawnAlong(from, QPoint(to.x(), from.y())), 0.3) << "the band's top edge is drawn";
  EXPECT_GT(drawnAlong(from, QPoint(from.x(), to.y())), 0.3) << "the band's left edge is drawn";
  Mouse(plan_, QEvent::MouseButtonRelease, to, Qt::NoButton);
  EXPECT_FALSE(page_->rubberBandActive());
}

}  // namespace
}  // namespace vornsys::testing
