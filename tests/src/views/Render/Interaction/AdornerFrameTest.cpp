// Adorners drawn in real views under the test display: a turned surface with its handles,
// focus rings and corner tooltip in a plan view, and the side view of a two-beam array
// with the handles of the beam being edited.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/TooltipQP.h"
#include "tests/src/views/Render/Interaction/ViewFixtures.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::view {
namespace {

using testing::ColorNear;
using testing::CountingView;
using testing::Vec3;

constexpr double kDegree = 3.141592653589793 / 180.0;
const QColor kDayBackground(240, 240, 240);

QPoint Screen(Viewport& viewport, const Vec3& point) {
  const auto pixel = viewport.WorldToScreen(point);
  return {pixel.first, pixel.second};
}

// The darkest pixel within two pixels of p, so a test does not hinge on rounding.
QColor DarkestNear(const QImage& image, QPoint p) {
  QColor darkest(Qt::white);
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor c(image.pixel(p + QPoint(dx, dy)));
      if (c.lightness() < darkest.lightness()) darkest = c;
    }
  }
  return darkest;
}

class AdornerFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveDisplay()) GTEST_SKIP() << "no display for GL views";
    view.SetBackgroundColor(kDayBackground);
    view.grid()->SetColors(QColor(200, 200, 200), QColor(120, 120, 120), kDayBackground);
  }
  QImage Settle() {
    EXPECT_TRUE(testing::ShowAndSettle(view, 640, 400));
    return view.grabFramebuffer();
  }

  CountingView view;
};

TEST_F(AdornerFrameTest, TurnedSurfaceShowsItsHandlesRingsAndCornerTooltip) {
  testing::LookDown(view, 50.0);
  view.SetGridLabels("X", "Y", "PLAN VIEW");
  auto surface = testing::Floor(4, 2, 30 * kDegree);
  surface->setTransform(math::Mat4::Translation({-2.5, -0.5, 0}) * surface->transform());
  auto adorner = std::make_shared<QuadAdornerEntity>(view.viewport(), surface, false, testing::kViewOffset);
  adorner->SetTooltipTheme("\"Gotham\"", 9, QColor("#242424"), QColor("#F8F8F8"));
  adorner->setHighlight(PropertyFieldId::Quad_BackDepth);
  adorner->ShowTooltip(true, true, 4);
  view.addEntity(surface);
  view.addEntity(adorner);
  const QImage frame = Settle();
  testing::SaveArtefact(frame, "surface_adorner_plan.png");

  // Every corner handle is drawn in the surface's colour over its corner.
  const QColor colour = surface->color();
  for (const auto& handle : adorner->handles()) {
    if (handle.detail > AdornerDetail::Corner4) continue;
    const QPoint p = Screen(view.viewport(), handle.centre);
    EXPECT_TRUE(ColorNear(QColor(frame.pixel(p)), colour, 40)) << int(handle.detail);
  }
  // The tooltip box lies inside the view and shows its fill colour.
  const auto tooltip = adorner->tooltip();
  const QPoint corner = tooltip->pos();
  EXPECT_GE(corner.x(), 5);
  EXPECT_LE(corner.x() + tooltip->size().width(), 640 - 5);
  EXPECT_TRUE(ColorNear(QColor(frame.pixel(corner - QPoint(2, 2))), QColor("#F8F8F8"), 2));
}

TEST_F(AdornerFrameTest, SideViewOfATwoBeamArrayShowsTheEditedBeamsHandles) {
  view.camera().lookFrom({0, -1, 0}, {0, 0, 0}, {0, 0, 1}, 5000.0);
  view.viewport().setPixelsPerMeter(30.0);
  view.viewport().MoveCamera({7, 0, 2});
  view.SetGridLabels("X", "Z", "SIDE VIEW");
  auto column = testing::Column(2, {0, 0, 3});
  column->setSelectedColor(QColor("#242424"));
  column->setUnselectedColor(QColor("#777777"));
  column->setSelected(true);
  Beam& upper = *column->beam(0);
  upper.setTopRearDistance(9);
  upper.setTopRearAngle(2 * kDegree);
  upper.setBottomFrontDistance(11);
  upper.setBottomFrontAngle(-10 * kDegree);
  upper.setSteering(-3 * kDegree);
  Beam& lower = *column->beam(1);
  lower.setAutomatic(true);
  lower.setTopRearDistance(14);
  lower.setTopRearAngle(-8 * kDegree);
  lower.setBottomFrontDistance(8);
  lower.setBottomFrontAngle(-25 * kDegree);
  lower.setSteering(-14 * kDegree);
  column->selectedBeam = 1;
  auto adorner =
      std::make_shared<BeamSpeakerAdornerEntity>(view.viewport(), column, true, true, testing::kViewOffset);
  adorner->SetColor(QColor("#000000"));
  adorner->setBoundingQuadColor(QColor("#b5b5b5"));
  adorner->otherBeamColor = QColor("#aaaaaa");
  adorner->setHighlight(PropertyFieldId::Beam_TopRearDistance2);
  view.addEntity(column);
  view.addEntity(adorner);
  const QImage frame = Settle();
  testing::SaveArtefact(frame, "beam_adorner_side.png");

  ASSERT_EQ(adorner->handles().size(), 2u);
  EXPECT_EQ(adorner->handles()[0].detail, AdornerDetail::Beam2TopRear);
  for (const auto& handle : adorner->handles()) {
    const QPoint p = Screen(view.viewport(), handle.centre);
    EXPECT_TRUE(ColorNear(QColor(frame.pixel(p)), Qt::black, 40)) << int(handle.detail);
  }
  // The beam not being edited is drawn in its own grey: the middle of its top line.
  const Vec3 midway = (adorner->topCenterPt() + adorner->topRearPt(0)) / 2.0;
  const QColor other = DarkestNear(frame, Screen(view.viewport(), midway));
  EXPECT_TRUE(ColorNear(other, QColor("#aaaaaa"), 30));
}

}  // namespace
}  // namespace vornsys::view
