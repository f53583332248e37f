// Whole frames of a real view under the test display: what ends up at which pixel, and
// that an idle view stops repainting.
#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

#include "src/views/Render/FieldEntity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/Renderer.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::view {
namespace {

using math::Vec3;
using testing::ColorNear;
using testing::CountingView;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kPixelsPerMeter = 20.0;
const QColor kBackground(20, 20, 20);

// World point (z = 0) to the pixel whose centre it lies on or just after.
QPoint Pixel(double x, double y) {
  return QPoint(int(std::floor(kWidth / 2.0 + x * kPixelsPerMeter)),
                int(std::floor(kHeight / 2.0 - y * kPixelsPerMeter)));
}

// One screen-space line, the way entities draw outlines.
class LineEntity : public Entity {
 public:
  LineEntity(Vec3 a, Vec3 b, QColor color, double width)
      : Entity("Line"), a_(a), b_(b), color_(color), width_(width) {}
  bool RebuildGeometry() override {
    geometries_.clear();
    auto line = std::make_shared<opengl::GeometryGL>();
    line->addLine(a_, b_, color_, width_, Vec3());
    geometries_.push_back(line);
    return true;
  }

 private:
  Vec3 a_, b_;
  QColor color_;
  double width_;
};

// Colour map with alternating brightness, so that a level decoded one texel off shows.
QColor MapColour(double level) {
  const long n = std::lround(level);
  return QColor::fromHsv(int(n * 300 / 1022), 255, n % 2 ? 255 : 200);
}

constexpr int kFieldColumns = 61, kFieldRows = 13, kFlatColumns = 25;
constexpr double kFieldLeft = -15.0, kFieldBottom = -8.0, kFieldStep = 0.5;
// A level whose code lands on the centre of colour-map texel 501 (range 0 to 1022).
constexpr double kFlatLevel = 1022.0 * 500.0 / 1021.0;
constexpr int kFlatTexel = 501;

// A 30 x 6 m map over two tiles: flat on the left, a ramp over the whole range on the right.
std::shared_ptr<FieldEntity> MakeField() {
  std::vector<Vec3> vertices;
  std::vector<FieldEntity::Triangle> triangles;
  std::vector<int> columns, rows;
  std::vector<double> levels;
  for (int r = 0; r < kFieldRows; ++r) {
    for (int c = 0; c < kFieldColumns; ++c) {
      vertices.emplace_back(kFieldLeft + c * kFieldStep, kFieldBottom + r * kFieldStep, 0.0);
      columns.push_back(c);
      rows.push_back(r);
      levels.push_back(c < kFlatColumns ? kFlatLevel
                                        : 1022.0 * (c - kFlatColumns) / (kFieldColumns - 1 - kFlatColumns));
      if (r + 1 < kFieldRows && c + 1 < kFieldColumns) {
        const int p = r * kFieldColumns + c;
        triangles.push_back({p, p + 1, p + kFieldColumns});
        triangles.push_back({p + 1, p + kFieldColumns + 1, p + kFieldColumns});
      }
    }
  }
  auto field = std::make_shared<FieldEntity>("FieldEntity for test");
  field->SetMesh(vertices, triangles, columns, rows, kFieldColumns, kFieldRows);
  field->SetSplValues(levels, 0.0, 1022.0, MapColour);
  return field;
}

std::shared_ptr<QuadEntity> Quad(double x0, double y0, double x1, double y1, bool transparent) {
  auto quad = std::make_shared<QuadEntity>("Quad", Vec3(x0, y1, 0), Vec3(x1, y1, 0), Vec3(x1, y0, 0), Vec3(x0, y0, 0),
                                           1.2, 0.0, QColor(Qt::cyan));
  quad->setTransparent(transparent);
  return quad;
}

class VenueViewFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    view_.setFormat(format);
    testing::LookDown(view_, kPixelsPerMeter);
  }

  CountingView view_;
};

TEST_F(VenueViewFrameTest, FrameShowsBackgroundGridMarkerSurfacesMapLineAndBand) {
  auto field = MakeField();
  view_.addEntity(Quad(6, 2, 10, 6, false));
  view_.addEntity(Quad(-10, 2, -6, 6, true));
  view_.addEntity(field);
  view_.addEntity(std::make_shared<LineEntity>(Vec3(-12, -10.25, 0), Vec3(12, -10.25, 0), QColor(0, 255, 0), 5.0));
  view_.selectionBox()->setColor(Qt::white);
  view_.selectionBox()->setStartPt({40, 70});
  view_.selectionBox()->setEndPt({200, 130});
  view_.SetGridLabels("X", "Y", "PLAN VIEW");
  ASSERT_TRUE(testing::ShowAndSettle(view_, kWidth, kHeight));
  ASSERT_EQ(view_.viewport().width(), kWidth);

  const QImage frame = view_.grabFramebuffer();
  const QString path = testing::SaveArtefact(frame, "venue_view_frame.png");
  ASSERT_EQ(frame.size(), QSize(kWidth, kHeight)) << path.toStdString();
  const auto at = [&](QPoint p) { return QColor(frame.pixel(p)); };

  // Inside the grid area, away from lines and entities.
  EXPECT_TRUE(ColorNear(at(Pixel(-2.5, 0.5)), kBackground, 1));
  // The origin dot, in front of the grid lines crossing there.
  EXPECT_TRUE(ColorNear(at(Pixel(0, 0)), QColor("#D9A400"), 2));
  // Vertical grid line at x = -10 m: 0.75 px wide, so drawn at three quarters of its
  // colour (140) over the background (20) on both pixels next to it.
  const QColor gridLine(110, 110, 110);
  EXPECT_TRUE(ColorNear(at(Pixel(-10, 0.5)), gridLine, 3));
  EXPECT_TRUE(ColorNear(at(Pixel(-10, 0.5) - QPoint(1, 0)), gridLine, 3));
  // Opaque and half-transparent surfaces: the see-through one blends over the background.
  EXPECT_TRUE(ColorNear(at(Pixel(7.5, 4.5)), QColor(128, 128, 128), 1));
  EXPECT_TRUE(ColorNear(at(Pixel(-7.5, 4.5)), QColor(74, 74, 74), 2));
  // The flat part of the map shows exactly its colour-map entry, not a neighbour's.
  const QColor flat(field->colorMapImage().pixel(kFlatTexel, 0));
  EXPECT_TRUE(ColorNear(at(Pixel(-9.3, -4.7)), flat, 2));
  EXPECT_FALSE(ColorNear(at(Pixel(-9.3, -4.7)), QColor(field->colorMapImage().pixel(kFlatTexel + 1, 0)), 10));
  // The 5 px line centred on a pixel boundary: pixel centres within 2.5 + 0.5 px of the
  // centre are drawn at full colour, six rows.
  const QPoint onLine = Pixel(2.3, -10.25);
  int solid = 0;
  for (int y = onLine.y() - 8; y <= onLine.y() + 8; ++y) {
    if (ColorNear(at({onLine.x(), y}), QColor(0, 255, 0), 1)) ++solid;
  }
  EXPECT_EQ(solid, 6);
  // The rubber band is dashed 12 on, 4 off along its top edge.
  EXPECT_TRUE(ColorNear(at({45, 70}), Qt::white, 1));
  EXPECT_TRUE(ColorNear(at({54, 70}), kBackground, 1));
  // Its right edge: the GL paint engine may put a one-pixel line on either side of x = 200.
  const auto white = [&](int x, int y) { return bool(ColorNear(at({x, y}), Qt::white, 1)); };
  EXPECT_TRUE(white(199, 75) || white(200, 75));   // first dash
  EXPECT_FALSE(white(199, 84) || white(200, 84));  // first gap
}

// A map shows from either side (the back faces are culled, so each triangle must be
// drawn wound both ways): seen from below, every point shows the colour it shows from
// above, at its mirrored pixel.
TEST_F(VenueViewFrameTest, MapShowsTheSameColoursFromBelowAsFromAbove) {
  auto field = MakeField();
  view_.addEntity(field);
  ASSERT_TRUE(testing::ShowAndSettle(view_, kWidth, kHeight));
  const QImage above = view_.grabFramebuffer();
  view_.camera().lookFrom({0, 0, -1}, {0, 0, 0}, {0, 1, 0}, 5000.0);
  view_.update();
  const int frames = view_.frames;
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_.frames > frames && !view_.isRedrawNeeded(); }, testing::kSettleMs));
  const QImage below = view_.grabFramebuffer();
  testing::SaveArtefact(below, "venue_view_map_from_below.png");
  int compared = 0;
  // Inside the grid's axis margins on both sides, across the flat part and the ramp.
  for (double x = -12.025; x < 12.0; x += 0.7) {  // on pixel centres, so mirrored ones are too
    for (double y = kFieldBottom + 0.3; y < kFieldBottom + (kFieldRows - 1) * kFieldStep; y += 0.9) {
      const QColor top(above.pixel(Pixel(x, y)));
      const QColor bottom(below.pixel(Pixel(-x, y)));
      ASSERT_FALSE(ColorNear(top, kBackground, 1)) << x << ", " << y;
      EXPECT_TRUE(ColorNear(bottom, top, 2)) << x << ", " << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

TEST_F(VenueViewFrameTest, IdleViewStopsRepaintingUntilSomethingChanges) {
  auto quad = Quad(-2, -2, 2, 2, false);
  view_.addEntity(quad);
  ASSERT_TRUE(testing::ShowAndSettle(view_, 320, 240));
  const int frames = view_.frames;
  testing::Poll(view_, 10);
  EXPECT_EQ(view_.frames, frames);
  EXPECT_FALSE(view_.isRedrawNeeded());

  quad->setColor(Qt::red);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_.frames > frames; }, testing::kSettleMs));
  EXPECT_FALSE(quad->dirty());
  EXPECT_FALSE(quad->needsRedraw(view_.GetId()));
}

// An open line strip: a mode the renderer does not draw.
class StripEntity : public Entity {
 public:
  StripEntity() : Entity("Strip") {}
  bool RebuildGeometry() override {
    geometries_.clear();
    auto strip = std::make_shared<opengl::GeometryGL>();
    strip->addLines({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)}, Qt::red, 2.0, true, false);
    geometries_.push_back(strip);
    return true;
  }
};

TEST_F(VenueViewFrameTest, HiddenEntitiesCountAsDrawnAndUnsupportedModesAreReported) {
  vornsys::testing::LogCollector log;
  auto hidden = Quad(-2, -2, 2, 2, false);
  hidden->setVisible(false);
  view_.addEntity(hidden);
  view_.addEntity(std::make_shared<StripEntity>());
  ASSERT_TRUE(testing::ShowAndSettle(view_, 320, 240));
  // Not drawn, yet recorded, so it does not keep the view repainting.
  EXPECT_FALSE(hidden->needsRedraw(view_.GetId()));
  EXPECT_TRUE(ColorNear(QColor(view_.grabFramebuffer().pixel(150, 110)), kBackground, 1));
  int reports = 0;
  for (const std::string& line : log.Flush()) {
    reports += line.find("(E): Unsupported GL render mode in DoOpenGLPass") != std::string::npos;
  }
  EXPECT_GE(reports, 2);  // every frame, the grab's included
}

// Plan, front and side views: the origin dot faces every axis-aligned camera, and the
// one-sided margin bands face it too (they hide whatever lies under the numbers).
TEST(VenueViewDirectionsTest, OriginDotAndMarginBandsShowFromEveryAxis) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
  const struct {
    const char* name;
    Vec3 from, up;
  } views[] = {
      {"plan", {0, 0, 1}, {0, 1, 0}},
      {"front", {0, -1, 0}, {0, 0, 1}},
      {"side", {1, 0, 0}, {0, 0, 1}},
  };
  const QColor bands(90, 30, 30);
  for (const auto& v : views) {
    CountingView view;
    view.camera().lookFrom(v.from, {0, 0, 0}, v.up, 5000.0);
    view.viewport().setPixelsPerMeter(20.0);
    view.grid()->SetColors(QColor(140, 140, 140), QColor(140, 140, 140), bands);
    // Something under the left margin, which the band must cover, clear of the origin.
    view.addEntity(Quad(-100, -100, -3, -3, false));
    ASSERT_TRUE(testing::ShowAndSettle(view, 200, 160)) << v.name;
    const QImage frame = view.grabFramebuffer();
    testing::SaveArtefact(frame, QString("venue_view_%1.png").arg(v.name));
    EXPECT_TRUE(ColorNear(QColor(frame.pixel(100, 80)), QColor("#D9A400"), 2)) << v.name;
    EXPECT_TRUE(ColorNear(QColor(frame.pixel(2, 80)), bands, 1)) << v.name;
    EXPECT_TRUE(ColorNear(QColor(frame.pixel(100, 2)), bands, 1)) << v.name;
  }
}

TEST_F(VenueViewFrameTest, ColourMapSetOutsidePaintingIsUploadedByTheNextFrame) {
  auto field = MakeField();
  // Set from outside any paint: no GL texture may be made then.
  EXPECT_EQ(field->colorMap()->texture(), nullptr);
  view_.addEntity(field);
  ASSERT_TRUE(testing::ShowAndSettle(view_, 320, 240));
  EXPECT_TRUE(field->texturesReady());
}

}  // namespace
}  // namespace vornsys::view

namespace vornsys::view {
namespace {

// A renderer whose programs were never made (a context that cannot compile them): the
// view must say so once, not on every frame, still show its background and overlays,
// and go idle.
class ViewWithoutPrograms : public CountingView {
 protected:
  void initializeGL() override {
    CountingView::initializeGL();
    bare_ = std::make_unique<Renderer>(*this);
    bare_->initializeOpenGLFunctions();
    bare_->SaveLoadVertexAttributeSettings(true);
    bare_->SetBackgroundColor(backgroundColor());
  }
  void paintGL() override {
    ++frames;
    EntityList list = entities();
    bare_->paintGL(list, false);
  }

 private:
  std::unique_ptr<Renderer> bare_;
};

TEST(VenueViewWithoutProgramsTest, LogsOnceShowsBackgroundAndOverlaysAndGoesIdle) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
  vornsys::testing::LogCollector log;
  ViewWithoutPrograms view;
  testing::LookDown(view, 20.0);
  view.selectionBox()->setColor(Qt::white);
  view.selectionBox()->setStartPt({20, 40});
  ASSERT_TRUE(testing::ShowAndSettle(view, 200, 150));
  view.selectionBox()->setEndPt({180, 120});  // one more frame
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.frames > 1 && !view.isRedrawNeeded(); }, testing::kSettleMs));
  const int frames = view.frames;
  testing::Poll(view, 5);
  EXPECT_EQ(view.frames, frames);

  const QImage frame = view.grabFramebuffer();
  testing::SaveArtefact(frame, "venue_view_without_programs.png");
  EXPECT_TRUE(ColorNear(QColor(frame.pixel(100, 75)), kBackground, 1));
  EXPECT_TRUE(ColorNear(QColor(frame.pixel(25, 40)), Qt::white, 1));
  int nullShaders = 0;
  for (const std::string& line : log.Flush()) {
    if (line.find("(E): Shader was null") != std::string::npos) ++nullShaders;
  }
  EXPECT_EQ(nullShaders, 1);
}

}  // namespace
}  // namespace vornsys::view

namespace vornsys::view {
namespace {

// Runs a check when the last owner lets go of it.
class ReleaseProbe : public Entity {
 public:
  explicit ReleaseProbe(std::function<void()> onRelease) : Entity("Probe"), onRelease_(std::move(onRelease)) {}
  ~ReleaseProbe() override { onRelease_(); }
  bool RebuildGeometry() override { return true; }

 private:
  std::function<void()> onRelease_;
};

// The view's GL context goes with the GL widget base, after the view's own destructor and
// members; the context's last signal must then reach nothing of the view. The probe, held
// by the view alone, is released inside the view's destructor while the context still
// exists, and looks whether the view still listens to it. (The address-sanitizer build's
// undefined-behaviour check also aborts when that signal reaches the view.)
TEST(VenueViewLifetimeTest, DestroyedViewNoLongerListensToItsContext) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
  auto* view = new CountingView;
  ASSERT_TRUE(testing::ShowAndSettle(*view, 64, 48));
  QOpenGLContext* context = view->context();
  ASSERT_NE(context, nullptr);
  VenueView3D* base = view;
  bool released = false, stillListening = false;
  view->addEntity(std::make_shared<ReleaseProbe>([&] {
    released = true;
    stillListening = QObject::disconnect(context, &QOpenGLContext::aboutToBeDestroyed, base, &VenueView3D::cleanup);
  }));
  delete view;
  ASSERT_TRUE(released);
  EXPECT_FALSE(stillListening);
}

}  // namespace
}  // namespace vornsys::view
