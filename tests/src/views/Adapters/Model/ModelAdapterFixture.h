#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "tests/src/views/Adapters/Model/SurfacePage.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::testing {

// A plan view over a side view in one shown window, with the entity list beside them and
// the tests' surface page driving both, on an empty venue and undo stack.
class ModelAdapterTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 900;

  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    Stack()->clear();
    ClearVenue();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    plan_ = new view::VenueView3D(window_.get());
    side_ = new view::VenueView3D(window_.get());
    plan_->setFixedSize(kWidth, 420);
    side_->setFixedSize(kWidth, 300);
    list_ = new EntitySelectionControl(TabUtil::Venue, QStringLiteral("VenueList"), window_.get());
    layout->addWidget(plan_);
    layout->addWidget(side_);
    layout->addWidget(list_);
    page_ = new SurfacePage(list_, window_.get());
    page_->AddPlanView(plan_);
    page_->AddSideView(side_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plan_->viewport().width() == kWidth && side_->viewport().width() == kWidth; }, 10000));
    page_->Clean(true);
    QObject::connect(page_, &ModelAdapter::entitiesChanged, [this] { ++entitiesChanged_; });
  }

  void TearDown() override {
    if (page_) page_->Clean(true);
    window_.reset();
    Stack()->clear();
    ClearVenue();
  }

  static QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

  static void ClearVenue() {
    auto root = ProjectDefinition::instance()->venue()->rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
  }

  static std::vector<Node::Ptr> VenueChildren() { return ProjectDefinition::instance()->venue()->rootNode()->children(); }

  // A flat surface of the given size with its front edge's middle (the pivot) at `at`.
  static std::shared_ptr<QuadNode> Surface(std::string const& name, math::Vec3 at, double width = 10, double depth = 10) {
    auto node = Node::Create<QuadNode>(name, math::Vec3(0, width / 2, 0), math::Vec3(depth, width / 2, 0),
                                       math::Vec3(depth, -width / 2, 0), math::Vec3(0, -width / 2, 0),
                                       QColor(80, 120, 200, 255), 1.2, 0.0);
    node->setTransform(math::Mat4::Translation(at));
    return node;
  }

  std::shared_ptr<view::Entity> EntityOf(Node::Ptr const& node) const {
    auto const& entities = page_->EntitiesForId(node->GetId());
    return entities.empty() ? nullptr : *entities.begin();
  }

  // Entities can be picked once drawn: repaint and wait until every shown entity has
  // its geometry.
  void Settle() {
    auto drawn = [this] {
      for (auto const& entity : page_->GetEntities([](std::shared_ptr<view::Entity>) { return true; })) {
        if (entity->visible() && entity->geometries().empty()) return false;
      }
      return true;
    };
    plan_->update();
    side_->update();
    EXPECT_TRUE(QTest::qWaitFor(drawn, 10000)) << "the views never drew their entities";
  }

  QPoint Pixel(view::VenueView3D* view, math::Vec3 const& world) {
    auto p = view->viewport().WorldToScreen(world);
    return {p.first, p.second};
  }

  // Real mouse events on a view widget, as the window system would deliver them.
  static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
  }

  void Drag(view::VenueView3D* view, QPoint from, QPoint to, int steps) {
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) Mouse(view, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  void Click(view::VenueView3D* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
  }

  std::unique_ptr<QWidget> window_;
  view::VenueView3D* plan_ = nullptr;
  view::VenueView3D* side_ = nullptr;
  EntitySelectionControl* list_ = nullptr;
  SurfacePage* page_ = nullptr;
  int entitiesChanged_ = 0;
};

}  // namespace vornsys::testing
