// The VENUE page end to end: a surface added with the plan view's tool-bar button, an array
// announced as the loudspeaker page announces it, automatic calculation on, and the
// engine's map drawn in the real plan view; moving the surface through its panel field
// and undoing the move take the map along. Frames are saved as artefacts.
#include <QAbstractButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/Venue/ToolBarControl.h"
#include "tests/src/views/Adapters/Venue/VenueFixture.h"

namespace vornsys::testing {
namespace {

class VenueMapEndToEndTest : public VenueFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VornApp::Get() && VornApp::Get()->RecreateEngine());
    Settings()->clear();
    Settings()->setSplResolution(1.0);
    VenueFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The main window's wiring: the maps go into the page's views, the side plane runs
    // along each array's aim, and the engine side reads this adapter's exchange.
    QObject::connect(spl_.get(), &SplAdapter::EntityUpdate, [this](bool sideView, bool add, view::EntityPtr entity) {
      view::VenueView3D* view = sideView ? side_ : plan_;
      if (!view) return;  // the window has gone
      if (add) {
        view->addEntity(entity);
      } else {
        view->removeEntity(entity);
      }
    });
    spl_->medialPlaneProvider_ = [](std::shared_ptr<LoudspeakerClusterNode> const& array) {
      const Vec3 at = array ? array->transform().TransformPoint(Vec3()) : Vec3();
      return SplAdapter::QuadPoints{
          {Vec3(at.x - 5, at.y, 0), Vec3(at.x + 35, at.y, 0), Vec3(at.x + 35, at.y, 10), Vec3(at.x - 5, at.y, 10)}};
    };
    // The plan view's tool bar, reporting to the page as the page wires it.
    toolBar_ = std::make_unique<ToolBarControl>(TabUtil::Venue, ToolBarControl::PlanView);
    toolBar_->setPropertyEventListener(page_);
    window_->layout()->addWidget(toolBar_->getWidget());
    handler_ = VornApp::Get()->engineHandler();
    ASSERT_TRUE(handler_);
    handler_->setPassInterval(std::chrono::milliseconds(5));
    handler_->Start(spl_->audioMessenger());
    spl_->setEngineHandler(handler_);
  }

  void TearDown() override {
    if (handler_) handler_->StopAndDetach();
    if (spl_ && plan_) spl_->Clean(true);
    // The tool bar keeps its widget.
    if (toolBar_) toolBar_->getWidget()->setParent(nullptr);
    VenueFixture::TearDown();
    toolBar_.reset();
  }

  static ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

  // As the loudspeaker page adds an array: into the venue, the maps told, and its
  // entitiesChanged reaching this page.
  std::shared_ptr<BeamSpeakerClusterNode> AnnounceArray(Vec3 at) {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array 1");
    array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    array->setTransform(math::Mat4::Translation(at));
    ProjectDefinition::instance()->venue()->rootNode()->AddChild(array);
    spl_->VenueChanged(Added, array);
    page_->handleSpeakersChanged();
    return array;
  }

  SplAdapter::Pairing const* PairingOf(Node::Ptr const& node) const {
    for (auto const& p : spl_->pairings()) {
      if (p.node == node) return &p;
    }
    return nullptr;
  }

  // The map of the surface is shown, its grid's front edge at world x `front`.
  bool MapShownAt(Node::Ptr const& node, double front) const {
    auto const* pairing = PairingOf(node);
    if (!pairing || !pairing->entity || !pairing->entity->visible()) return false;
    auto const& vertices = pairing->entity->vertices();
    if (vertices.empty()) return false;
    double lowest = vertices.front().x;
    for (auto const& v : vertices) lowest = std::min(lowest, v.x);
    return std::fabs(lowest - front) < 1e-3;
  }

  // Waits until the map shows the newest result taken, in the colour range of now, and the
  // plan view has drawn everything with the map's textures made. A result taken while its
  // levels are still being summed leaves the map in its former colours until they come
  // back: a range set meanwhile is not yet drawn, although the view may be idle.
  QImage Frame(Node::Ptr const& node, QString const& name) {
    auto const* pairing = PairingOf(node);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return !pairing->requestedLevels.result && pairing->entity->texturesReady() && !plan_->isRedrawNeeded();
        },
        view::testing::kSettleMs));
    QImage frame = plan_->grabFramebuffer();
    artefacts_.push_back(view::testing::SaveArtefact(frame, name));
    return frame;
  }

  // Every sampled grid point of the map shows, in the frame, the colour of its own
  // level: the nearest colour of the map's scale lies within twenty steps of the level's
  // own step (the pixel need not sit exactly on the point). Returns the points checked.
  int ExpectLevelColours(QImage const& frame, Node::Ptr const& node) {
    auto const* pairing = PairingOf(node);
    const QImage& scale = pairing->entity->colorMapImage();
    double low = 0, high = 0;
    spl_->GetSplRange(low, high);
    auto const& vertices = pairing->entity->vertices();
    auto const& levels = pairing->levelCache.levels;
    math::BBox box;
    for (auto const& v : vertices) box = box.Extend(v);
    int checked = 0;
    for (std::size_t k = 0; k < vertices.size() && k < levels.size(); k += 7) {
      // Points a metre or more inside the surface's outline, so that the pixel lies on the map.
      const Vec3& v = vertices[k];
      if (v.x < box.min.x + 1 || v.x > box.max.x - 1 || v.y < box.min.y + 1 || v.y > box.max.y - 1) continue;
      const auto [x, y] = plan_->viewport().WorldToScreen(vertices[k]);
      const QColor shown(frame.pixel(x, y));
      const double share = (levels[k] - low + 6.0) / (high - low + 12.0);
      const int step = 1 + static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 1021.0));
      int best = -1, bestDistance = 1 << 30;
      for (int t = 0; t < scale.width(); ++t) {
        const QColor c(scale.pixel(t, 0));
        const int d =
            std::abs(c.red() - shown.red()) + std::abs(c.green() - shown.green()) + std::abs(c.blue() - shown.blue());
        if (d < bestDistance) best = t, bestDistance = d;
      }
      EXPECT_LE(bestDistance, 9) << "no colour of the scale at (" << vertices[k].x << ", " << vertices[k].y << ")";
      EXPECT_LE(std::abs(best - step), 20) << levels[k] << " dB at (" << vertices[k].x << ", " << vertices[k].y
                                           << ") shows step " << best << ", not " << step;
      ++checked;
    }
    return checked;
  }

  bool ShowsBackground(QImage const& frame, Vec3 const& at) const {
    const auto [x, y] = plan_->viewport().WorldToScreen(at);
    return view::testing::ColorNear(QColor(frame.pixel(x, y)), plan_->backgroundColor(), 40);
  }

  std::unique_ptr<ToolBarControl> toolBar_;
  std::shared_ptr<field::AudioEngineHandler> handler_;
  std::vector<QString> artefacts_;
};

TEST_F(VenueMapEndToEndTest, TheMapFollowsASurfaceMovedThroughItsPanelAndBack) {
  spl_->SetAutoCalculate(true);
  auto* add =
      qobject_cast<QAbstractButton*>(toolBar_->findProperty(QStringLiteral("Toolbar_AddEntity"))->getWidget());
  ASSERT_TRUE(add);
  ASSERT_TRUE(QTest::qWaitFor([add] { return add->isVisible(); }, view::testing::kSettleMs))
      << "the tool bar's button is not shown";
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Add Surface 1"));
  auto const& children = ProjectDefinition::instance()->venue()->rootNode()->children();
  ASSERT_EQ(children.size(), 1u);
  auto surface = std::dynamic_pointer_cast<QuadNode>(children.front());
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->name(), "Surface 1");
  // The front edge's middle (the pivot), wherever the placement put the surface.
  const Vec3 pivot = (WorldCorners(*surface)[0] + WorldCorners(*surface)[3]) / 2.0;
  AnnounceArray(pivot + Vec3(-3, 0, 4));
  EXPECT_EQ(Stack()->count(), 1) << "the array is not an edit of this page";
  // 20 pixels a metre over the surface and the 5 m it will move.
  plan_->viewport().setPixelsPerMeter(20.0);
  const Vec3 camera = plan_->camera().position();
  plan_->viewport().MoveCamera(Vec3(pivot.x + 10 - camera.x, pivot.y - camera.y, 0));

  ASSERT_TRUE(QTest::qWaitFor([&] { return MapShownAt(surface, pivot.x); }, view::testing::kSettleMs))
      << "no map on the new surface";
  // A fixed range over the levels here and a little below (the surface moves away from
  // the array), so that every map shows a spread of colours.
  spl_->SetAutoAdjustRange(false);
  spl_->SetSplRange(std::floor(PairingOf(surface)->levelCache.lowest) - 3,
                    std::ceil(PairingOf(surface)->levelCache.highest));
  const QImage added = Frame(surface, QStringLiteral("venue_map_added.png"));
  EXPECT_GT(ExpectLevelColours(added, surface), 5) << artefacts_.back().toStdString();
  const Vec3 vacated = pivot + Vec3(2.5, 2.5, 1.2);
  EXPECT_FALSE(ShowsBackground(added, vacated));

  // The panel's field commits into the entity list, which passes it on for its current row.
  list_->onBoundPropertyChanged(PropertyValueChanged, QStringLiteral("Quad_P0X"), QVariant(pivot.x + 5));
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Move points Surface 1"));
  EXPECT_FALSE(PairingOf(surface)->entity->visible()) << "the old map stays until the new one is computed";
  ASSERT_TRUE(QTest::qWaitFor([&] { return MapShownAt(surface, pivot.x + 5); }, view::testing::kSettleMs))
      << "the map did not follow";
  const QImage moved = Frame(surface, QStringLiteral("venue_map_moved.png"));
  EXPECT_GT(ExpectLevelColours(moved, surface), 5) << artefacts_.back().toStdString();
  EXPECT_TRUE(ShowsBackground(moved, vacated))
      << "the map stayed where the surface was; " << artefacts_.back().toStdString();

  Stack()->undo();
  EXPECT_EQ(Stack()->index(), 1);
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_FALSE(PairingOf(surface)->entity->visible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return MapShownAt(surface, pivot.x); }, view::testing::kSettleMs))
      << "the map did not follow the undo";
  const QImage undone = Frame(surface, QStringLiteral("venue_map_undone.png"));
  EXPECT_GT(ExpectLevelColours(undone, surface), 5) << artefacts_.back().toStdString();
  EXPECT_FALSE(ShowsBackground(undone, vacated));
  EXPECT_TRUE(ShowsBackground(undone, pivot + Vec3(17.5, 2.5, 1.2))) << artefacts_.back().toStdString();
}

}  // namespace
}  // namespace vornsys::testing
