#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/CommandProcessor.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Render/Beam.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "src/views/Tabs/Speaker/BeamSpeakerPropertiesControl.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/support/ProjectVenue.h"

namespace vornsys::testing {

using Vec3 = math::Vec3;
using ArrayPtr = std::shared_ptr<BeamSpeakerClusterNode>;

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;

// Everything of an array that an edit may change, read from the node.
struct ArrayState {
  struct BeamState {
    int algorithm;
    double gain, topRearAngle, topRearDistance, bottomFrontAngle, bottomFrontDistance, steering, spreading;
    bool smoothing;
  };
  std::string name, note;
  bool locked, visible, muted;
  double delay, gain, yaw, pitch;
  Vec3 origin;
  int modules;
  std::vector<BeamState> beams;

  static ArrayState Of(BeamSpeakerClusterNode const& n) {
    ArrayState s{n.name(),
                 n.userNote(),
                 n.locked(),
                 n.visible(),
                 n.muted(),
                 n.delay(),
                 n.clusterGain(),
                 n.zRotation(),
                 n.pitch(),
                 n.transform().TransformPoint(Vec3()),
                 int(n.children().size()),
                 {}};
    for (unsigned b = 0; b < n.numBeams(); ++b) {
      s.beams.push_back({n.algorithm(b), n.gain(b), n.topRearAngle(b), n.topRearDistance(b), n.bottomFrontAngle(b),
                         n.bottomFrontDistance(b), n.steering(b), n.spreading(b), n.smoothing(b)});
    }
    return s;
  }
};

inline void ExpectSameState(ArrayState const& a, ArrayState const& b, std::string const& where) {
  constexpr double t = 1e-9;
  EXPECT_EQ(a.name, b.name) << where;
  EXPECT_EQ(a.note, b.note) << where;
  EXPECT_EQ(a.locked, b.locked) << where;
  EXPECT_EQ(a.visible, b.visible) << where;
  EXPECT_EQ(a.muted, b.muted) << where;
  EXPECT_NEAR(a.delay, b.delay, t) << where;
  EXPECT_NEAR(a.gain, b.gain, t) << where;
  EXPECT_NEAR(a.yaw, b.yaw, t) << where;
  EXPECT_NEAR(a.pitch, b.pitch, t) << where;
  EXPECT_NEAR(a.origin.x, b.origin.x, t) << where;
  EXPECT_NEAR(a.origin.y, b.origin.y, t) << where;
  EXPECT_NEAR(a.origin.z, b.origin.z, t) << where;
  EXPECT_EQ(a.modules, b.modules) << where;
  ASSERT_EQ(a.beams.size(), b.beams.size()) << where;
  for (std::size_t i = 0; i < a.beams.size(); ++i) {
    auto const &x = a.beams[i], &y = b.beams[i];
    const std::string at = where + ", beam " + std::to_string(i);
    EXPECT_EQ(x.algorithm, y.algorithm) << at;
    EXPECT_NEAR(x.gain, y.gain, t) << at;
    EXPECT_NEAR(x.topRearAngle, y.topRearAngle, t) << at;
    EXPECT_NEAR(x.topRearDistance, y.topRearDistance, t) << at;
    EXPECT_NEAR(x.bottomFrontAngle, y.bottomFrontAngle, t) << at;
    EXPECT_NEAR(x.bottomFrontDistance, y.bottomFrontDistance, t) << at;
    EXPECT_NEAR(x.steering, y.steering, t) << at;
    EXPECT_NEAR(x.spreading, y.spreading, t) << at;
    EXPECT_EQ(x.smoothing, y.smoothing) << at;
  }
}

// The entity draws what the node holds.
inline void ExpectEntityShowsNode(BeamSpeakerClusterNode const& n, view::BeamSpeakerEntity& e,
                                  std::string const& where) {
  constexpr double t = 1e-9;
  EXPECT_EQ(e.name(), n.name()) << where;
  EXPECT_EQ(e.comments(), n.userNote()) << where;
  EXPECT_EQ(e.locked(), n.locked()) << where;
  EXPECT_EQ(e.visible(), n.visible()) << where;
  EXPECT_EQ(e.muted(), n.muted()) << where;
  EXPECT_NEAR(e.gain(), n.clusterGain(), t) << where;
  EXPECT_NEAR(e.delay(), n.delay(), t) << where;
  EXPECT_NEAR(e.rotation(), n.zRotation(), t) << where;
  EXPECT_NEAR(e.pitch(), n.pitch(), t) << where;
  const Vec3 a = e.transform().TransformPoint(Vec3()), b = n.transform().TransformPoint(Vec3());
  EXPECT_NEAR(a.x, b.x, t) << where;
  EXPECT_NEAR(a.y, b.y, t) << where;
  EXPECT_NEAR(a.z, b.z, t) << where;
  EXPECT_EQ(e.numModules(), int(n.children().size())) << where;
  EXPECT_EQ(e.numBeams(), int(n.numBeams())) << where;
  for (unsigned b = 0; b < n.numBeams() && b < 2; ++b) {
    view::Beam* shown = e.beam(int(b));
    EXPECT_NEAR(shown->gain(), n.gain(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->topRearAngle(), n.topRearAngle(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->topRearDistance(), n.topRearDistance(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->bottomFrontAngle(), n.bottomFrontAngle(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->bottomFrontDistance(), n.bottomFrontDistance(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->steering(), n.steering(b), t) << where << " beam " << b;
    EXPECT_NEAR(shown->spreading(), n.spreading(b), t) << where << " beam " << b;
    EXPECT_EQ(shown->smoothing(), n.smoothing(b)) << where << " beam " << b;
  }
}

// The SPEAKERS / ANALYSIS page's adapter with its plan and side views, the entity list with
// the page's array panel and an SPL adapter over the real engine, on an empty venue and undo stack.
// The window is shown only by the tests that draw or drag (they need a display).
class SpeakerFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 900;

  void SetUp() override {
    Stack()->clear();
    ClearVenue();
    ProjectDefinition::instance()->clear(false);
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    plan_ = new view::VenueView3D(window_.get());
    side_ = new view::VenueView3D(window_.get());
    plan_->setObjectName("openGLPlanSpkr");
    side_->setObjectName("openGLSideSpkr");
    plan_->setFixedSize(kWidth, 420);
    side_->setFixedSize(kWidth, 300);
    list_ = new EntitySelectionControl(TabUtil::Speaker, QStringLiteral("SpeakerAnalysisTab"), window_.get());
    layout->addWidget(plan_);
    layout->addWidget(side_);
    layout->addWidget(list_);
    panel_ = std::make_unique<BeamSpeakerPropertiesControl>();
    list_->setBoundProperties(panel_.get());
    page_ = new SpeakerTabAdapter(list_, window_.get());
    page_->AddPlanView(plan_);
    page_->AddSideView(side_);
    bar_.setMinimum(36);
    bar_.setMaximum(132);
    splPanel_.setColorWidget(&bar_);
    spl_ = std::make_unique<SplAdapter>(&splPanel_);
    spl_->medialPlaneProvider_ = [this](std::shared_ptr<LoudspeakerClusterNode> const& array) {
      SplAdapter::QuadPoints q;
      page_->GetMedialPlane(array, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
      return q;
    };
    page_->setSplAdapter(spl_.get());
    page_->Clean(true);
    QObject::connect(page_, &ModelAdapter::entitiesChanged, [this] { ++entitiesChanged_; });
  }

  void TearDown() override {
    if (auto engine = VornApp::Get() ? VornApp::Get()->engine() : nullptr) {
      for (ArrayPtr const& array : offVenue_) engine->RemoveCluster(array->cluster());
    }
    offVenue_.clear();
    if (page_) {
      page_->Clean(true);
      page_->setSplAdapter(nullptr);
    }
    window_.reset();
    panel_.reset();
    spl_.reset();
    Stack()->clear();
    ClearVenue();
  }

  // Shows the window for the tests that draw or drag; false (the test skips) without a
  // display.
  bool Show() {
    if (!view::testing::HaveDisplay()) return false;
    window_->show();
    // Bounds only a window that went wrong reaches (on a loaded machine the display may
    // answer far later than Qt's default of five seconds, and the test would skip).
    if (!QTest::qWaitForWindowExposed(window_.get(), view::testing::kSettleMs)) return false;
    return QTest::qWaitFor(
        [this] { return plan_->viewport().width() == kWidth && side_->viewport().width() == kWidth; },
        view::testing::kSettleMs);
  }

  static QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

  // A new array as the tool bar makes it, with `modules` modules and `beams` beams, its top
  // at `at`, added to the page and the venue without undo.
  ArrayPtr AddArray(Vec3 at = Vec3(), int modules = 1, unsigned beams = 1) {
    auto node = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(page_->GetDefaultNode());
    EXPECT_TRUE(node);
    if (!node) return nullptr;
    SpeakerTabAdapter::SetModuleCount(node, modules);
    for (int guard = 0; guard < 4 && node->numBeams() < beams; ++guard) node->setNumBeams(beams);
    node->setTransform(math::Mat4::Translation(at));
    page_->AddNode(node, false, true, false, ModelAdapter::Only);
    return node;
  }

  // A new array as the tool bar makes it, left out of the venue. Making it registers its
  // cluster with the engine at once, and leaving a venue it never joined does not take it out
  // again, so TearDown does; otherwise every later test in the same process would hear it.
  ArrayPtr OffVenueArray() {
    auto node = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(page_->GetDefaultNode());
    if (node) offVenue_.push_back(node);
    return node;
  }

  std::shared_ptr<view::BeamSpeakerEntity> Entity(Node::Ptr const& node) const {
    auto const& entities = page_->EntitiesForId(node->GetId());
    return entities.empty() ? nullptr : std::dynamic_pointer_cast<view::BeamSpeakerEntity>(*entities.begin());
  }

  void Select(std::vector<ArrayPtr> const& arrays) {
    std::vector<std::shared_ptr<view::Entity>> entities;
    for (auto const& a : arrays) entities.push_back(Entity(a));
    page_->ChangeEntitySelection(true, entities, true, false);
  }

  // An edit as the entity list hands it on: the value type follows the variant.
  void Edit(Node::Ptr const& node, QString const& field, QVariant const& value) {
    PropertyValueType type = PropertyValueText;
    switch (static_cast<int>(value.type())) {
      case QVariant::Double:
        type = PropertyValueDouble;
        break;
      case QVariant::Bool:
        type = PropertyValueBool;
        break;
      case QVariant::Color:
        type = PropertyValueColor;
        break;
      default:
        break;
    }
    page_->onSelectedPropertyChanged(node->GetId(), field, type, value);
  }

  // The adapter's public, read-only side.
  ModelAdapter const& Page() const { return *page_; }

  QVariant Panel(const char* field) const { return panel_->findProperty(field)->boundValue(); }

  static QString TopText() { return Stack()->count() > 0 ? Stack()->text(Stack()->count() - 1) : QString(); }

  static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    view::testing::SendMouse(widget, type, pos, buttons);
  }

  static QPoint Pixel(view::VenueView3D* view, Vec3 const& world) { return view::testing::ScreenPixel(*view, world); }

  std::unique_ptr<QWidget> window_;
  view::VenueView3D* plan_ = nullptr;
  view::VenueView3D* side_ = nullptr;
  EntitySelectionControl* list_ = nullptr;
  std::unique_ptr<BeamSpeakerPropertiesControl> panel_;
  SpeakerTabAdapter* page_ = nullptr;
  SPLVerticalRangeSliderWidget bar_;
  SplPropertiesControl splPanel_;
  std::unique_ptr<SplAdapter> spl_;
  int entitiesChanged_ = 0;
  std::vector<ArrayPtr> offVenue_;
};

}  // namespace vornsys::testing
