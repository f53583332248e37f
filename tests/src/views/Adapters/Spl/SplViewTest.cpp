// The maps in real plan and side views (one parent widget, so the two share their GL
// objects): what a frame shows, and that replaced maps release their textures.
#include <QHBoxLayout>
#include <QOpenGLContext>
#include <QWidget>
#include <algorithm>
#include <atomic>

#include "tests/src/views/Adapters/Spl/SplFixture.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using view::testing::CountingView;

std::atomic<int> textureWarnings{0};
QtMessageHandler previousHandler = nullptr;

void CountTextureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("Texture has not been destroyed")) ++textureWarnings;
  if (previousHandler) previousHandler(type, context, message);
}

class SplViewTest : public SplAdapterFixture {
 protected:
  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    textureWarnings = 0;
    previousHandler = qInstallMessageHandler(CountTextureWarnings);
    handlerInstalled_ = true;
    parent_ = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(parent_.get());
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    for (CountingView** view : {&plan_, &side_}) {
      *view = new CountingView(parent_.get());
      (*view)->setFormat(format);
      (*view)->setFixedSize(kWidth, kHeight);
      layout->addWidget(*view);
    }
    // The plan looks down on the floor's middle; the side view looks along +y.
    view::testing::LookDown(*plan_, kPixelsPerMeter);
    plan_->viewport().MoveCamera(math::Vec3(17, 0, 0));
    side_->camera().lookFrom({0, -1, 0}, {0, 0, 0}, {0, 0, 1}, 5000.0);
    side_->viewport().setPixelsPerMeter(kPixelsPerMeter);
    side_->viewport().MoveCamera(math::Vec3(15, 0, 5));
    parent_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent_.get(), view::testing::kSettleMs));
    SplAdapterFixture::SetUp();
    StartHandler();
  }

  void TearDown() override {
    SplAdapterFixture::TearDown();
    parent_.reset();
    if (handlerInstalled_) qInstallMessageHandler(previousHandler);
  }

  // The views take the adapter's entities; nothing else holds them.
  void OnEntityUpdate(bool side, bool add, const view::EntityPtr& entity) override {
    CountingView* view = side ? side_ : plan_;
    if (add) {
      view->addEntity(entity);
    } else {
      view->removeEntity(entity);
    }
  }

  // Until both views have drawn what changed.
  bool Settled() {
    return WaitFor([&] { return plan_->frames > 0 && !plan_->isRedrawNeeded() && !side_->isRedrawNeeded(); },
                   kSettleMs);
  }

  static constexpr int kWidth = 400, kHeight = 300;
  static constexpr double kPixelsPerMeter = 10.0;
  bool handlerInstalled_ = false;
  std::unique_ptr<QWidget> parent_;
  CountingView* plan_ = nullptr;
  CountingView* side_ = nullptr;
};

TEST_F(SplViewTest, ThePlanFrameShowsTheMapColoursInsideTheSurface) {
  adapter_->SetAutoCalculate(true);
  AddToVenue(MakeArray(3, 2));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)) && MapShown(SharedPlane()); }));
  // A range over the floor's levels, so that its map shows a spread of colours.
  const auto& cache = PairingOf(floor)->levelCache;
  adapter_->SetSplRange(std::floor(cache.lowest), std::ceil(cache.highest));
  const auto entity = PairingOf(floor)->entity;
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(entity->texturesReady());
  EXPECT_TRUE(plan_->hasEntity(entity));
  EXPECT_FALSE(side_->hasEntity(entity));
  EXPECT_TRUE(side_->hasEntity(SharedPlane()->entity));

  const QImage frame = plan_->grabFramebuffer();
  const QString path = view::testing::SaveArtefact(frame, "spl_adapter_plan.png");
  ASSERT_EQ(frame.size(), QSize(kWidth, kHeight)) << path.toStdString();
  const QImage& colours = entity->colorMapImage();
  double low = 0, high = 0;
  adapter_->GetSplRange(low, high);
  // A grid point shows its own level's colour (give or take a texel or twenty, as the
  // pixel need not sit exactly on the point).
  const auto showsLevel = [&](const math::Vec3& point, double level) {
    const auto [x, y] = plan_->viewport().WorldToScreen(point);
    const QColor shown(frame.pixel(x, y));
    const double e = (level - (low - 6.0)) / ((high + 6.0) - (low - 6.0));
    const int texel = 1 + int(std::lround(std::clamp(e, 0.0, 1.0) * 1021.0));
    for (int t = std::max(0, texel - 20); t <= std::min(1023, texel + 20); ++t) {
      if (view::testing::ColorNear(shown, QColor(colours.pixel(t, 0)), 3)) return true;
    }
    ADD_FAILURE() << "at (" << point.x << ", " << point.y << ") pixel (" << x << ", " << y << ") shows "
                  << shown.name().toStdString() << " for " << level << " dB; frame " << path.toStdString();
    return false;
  };
  const auto& vertices = entity->vertices();
  const auto& levels = PairingOf(floor)->levelCache.levels;
  int checked = 0;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const auto& v = vertices[k];
    // Inner points away from the array, where the level changes slowly.
    if (v.x < 12 || v.x > 30 || std::fabs(v.y) > 8 || int(std::lround(v.x + v.y)) % 5 != 0) continue;
    showsLevel(v, levels[k]);
    ++checked;
  }
  EXPECT_GT(checked, 10);
  // Outside the surface nothing of the map is drawn.
  const auto [outX, outY] = plan_->viewport().WorldToScreen(math::Vec3(17, 13, 1.2));
  EXPECT_TRUE(view::testing::ColorNear(QColor(frame.pixel(outX, outY)), plan_->backgroundColor(), 40));
}

TEST_F(SplViewTest, ReplacedMapsReleaseTheirTextures) {
  adapter_->SetAutoCalculate(true);
  AddToVenue(MakeArray(1, 1));
  auto floor = AddToVenue(MakeFloor("Floor", 2, -10, 30, 20));
  for (int change = 0; change < 20; ++change) {
    SCOPED_TRACE(change);
    // A view leaves its context current after drawing, but nothing guarantees one when a
    // map is dropped (a view's destructor, for one, leaves none).
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    adapter_->SetSplDensity(change % 2 ? 1.0 : 2.0);
    // Drawn, so that the map has textures to release on the next change.
    ASSERT_TRUE(WaitFor([&] { return MapShown(PairingOf(floor)) && PairingOf(floor)->entity->texturesReady(); }));
    ASSERT_TRUE(Settled());
  }
  adapter_.reset();
  EXPECT_EQ(textureWarnings.load(), 0);
}

}  // namespace
}  // namespace vornsys::testing
